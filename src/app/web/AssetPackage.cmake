# The browser build's assets: which files of assets/ the page loads before
# the game starts, which wait beside the page until first needed, and where
# the game finds them. This is the one place that decides it; snapfit-pre.js
# points the game at SNAPFIT_WEB_ASSET_ROOT.
#
# Packed into snapfit.data (fetched with progress and mounted before main()
# runs): what the start-up screen and a board need, which is small:
# content.json, the fonts (cut to the letters and icons the game uses), the
# tab mask, the click and the snap, the previews' sizes
# (web/thumbs/sizes.json) and remote.json, which lists the files left out
# with their SHA-256 and size.
#
# Beside the page under assets/ (the same names): the previews of the
# pictures (web/thumbs/, made by tools/make_thumbnails.cpp), which the game
# asks for as it starts, so they come in during the start-up screen, and
# which the service worker stores when it installs (the level grid shows
# them offline); the level pictures, the backgrounds, the music and the
# finished picture's sound (a sixth of the package, wanted only at a game's
# end), fetched by the game when first needed or once the screen's pictures
# are in (WebAssetFetch) and kept by the service worker once fetched; the
# licences, for anyone reading the assets' terms. The test pictures and the
# notes stay out.
set(SNAPFIT_WEB_ASSET_ROOT /assets)
set(SNAPFIT_WEB_ASSET_DIRS mask)
set(SNAPFIT_WEB_ASSET_FILES content.json fonts/icons.json web/thumbs/sizes.json
  sounds/click.wav sounds/snap.wav)
set(SNAPFIT_WEB_LATER_FILES sounds/finish.wav)
# The fonts' smaller copies (tools/web/subset-fonts.sh) take the fonts' places.
set(SNAPFIT_WEB_FONTS Inter-Regular.otf Inter-SemiBold.otf MaterialIcons-Regular.ttf)
set(SNAPFIT_WEB_EARLY_DIRS web/thumbs/levels web/thumbs/backgrounds)
set(SNAPFIT_WEB_REMOTE_DIRS levels backgrounds music)
set(SNAPFIT_WEB_SERVED_DIRS licenses)

set(page ${CMAKE_BINARY_DIR}/src)
set(SNAPFIT_WEB_ASSET_LINK_OPTIONS)
set(SNAPFIT_WEB_ASSET_DEPENDS)
foreach(entry IN LISTS SNAPFIT_WEB_ASSET_DIRS SNAPFIT_WEB_ASSET_FILES)
  list(APPEND SNAPFIT_WEB_ASSET_LINK_OPTIONS
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${entry}@${SNAPFIT_WEB_ASSET_ROOT}/${entry}")
endforeach()
foreach(font IN LISTS SNAPFIT_WEB_FONTS)
  list(APPEND SNAPFIT_WEB_ASSET_LINK_OPTIONS
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/web/fonts/${font}@${SNAPFIT_WEB_ASSET_ROOT}/fonts/${font}")
  list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${CMAKE_SOURCE_DIR}/assets/web/fonts/${font})
endforeach()
foreach(dir IN LISTS SNAPFIT_WEB_ASSET_DIRS)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${dir}/*)
  list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${files})
endforeach()
foreach(file IN LISTS SNAPFIT_WEB_ASSET_FILES)
  list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${file})
endforeach()

# The files beside the page: copied at configure time (a changed file is
# copied again), listed for remote.json and the service worker: the early
# ones (SNAPFIT_WEB_EARLY_FILES) with the page's own files, the others
# (SNAPFIT_WEB_REMOTE_FILES) as stored once fetched.
set(SNAPFIT_WEB_EARLY_FILES)   # relative to the page: assets/web/thumbs/levels/x.jpg
set(SNAPFIT_WEB_REMOTE_FILES)  # relative to the page: assets/levels/x.jpg
set(SNAPFIT_WEB_SERVED_FILES)  # relative to the page: assets/licenses/x.txt
foreach(dir IN LISTS SNAPFIT_WEB_EARLY_DIRS SNAPFIT_WEB_REMOTE_DIRS SNAPFIT_WEB_SERVED_DIRS)
  file(GLOB files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/${dir}/*)
  list(SORT files)
  foreach(name IN LISTS files)
    configure_file(${CMAKE_SOURCE_DIR}/assets/${name} ${page}/assets/${name} COPYONLY)
    if(dir IN_LIST SNAPFIT_WEB_EARLY_DIRS)
      list(APPEND SNAPFIT_WEB_EARLY_FILES assets/${name})
    elseif(dir IN_LIST SNAPFIT_WEB_REMOTE_DIRS)
      list(APPEND SNAPFIT_WEB_REMOTE_FILES assets/${name})
    else()
      list(APPEND SNAPFIT_WEB_SERVED_FILES assets/${name})
    endif()
  endforeach()
endforeach()
foreach(name IN LISTS SNAPFIT_WEB_LATER_FILES)
  configure_file(${CMAKE_SOURCE_DIR}/assets/${name} ${page}/assets/${name} COPYONLY)
  list(APPEND SNAPFIT_WEB_REMOTE_FILES assets/${name})
endforeach()
set(remote_paths)
foreach(name IN LISTS SNAPFIT_WEB_EARLY_FILES SNAPFIT_WEB_REMOTE_FILES)
  list(APPEND remote_paths ${page}/${name})
endforeach()
set(remote_all ${SNAPFIT_WEB_EARLY_FILES} ${SNAPFIT_WEB_REMOTE_FILES})
list(JOIN remote_all "," remote_arg)
set(SNAPFIT_WEB_REMOTE_JSON ${CMAKE_BINARY_DIR}/src/app/remote.json)
add_custom_command(OUTPUT ${SNAPFIT_WEB_REMOTE_JSON}
  COMMAND ${CMAKE_COMMAND} -DDIR=${page} -DFILES=${remote_arg} -DOUT=${SNAPFIT_WEB_REMOTE_JSON}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/web/RemoteAssets.cmake
  DEPENDS ${remote_paths} ${CMAKE_CURRENT_SOURCE_DIR}/web/RemoteAssets.cmake
  COMMENT "Listing the assets fetched on first need with their hashes"
  VERBATIM)
add_custom_target(snapfit_remote_assets DEPENDS ${SNAPFIT_WEB_REMOTE_JSON})
list(APPEND SNAPFIT_WEB_ASSET_LINK_OPTIONS
  "SHELL:--preload-file ${SNAPFIT_WEB_REMOTE_JSON}@${SNAPFIT_WEB_ASSET_ROOT}/remote.json")
list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${SNAPFIT_WEB_REMOTE_JSON})
