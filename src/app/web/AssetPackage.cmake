# The browser build's asset package: which files of assets/ the page loads
# before the game starts, and where the game finds them. This is the one place
# that decides it; snapfit-pre.js points the game at kWebAssetRoot.
#
# Today every asset the game uses is packed into one snapfit.data file that
# emscripten's loader fetches (with progress) and mounts before main() runs.
# The test pictures and the notes stay out.
set(SNAPFIT_WEB_ASSET_ROOT /assets)
set(SNAPFIT_WEB_ASSET_DIRS backgrounds fonts levels licenses mask music sounds)
set(SNAPFIT_WEB_ASSET_FILES content.json)

set(SNAPFIT_WEB_ASSET_LINK_OPTIONS)
set(SNAPFIT_WEB_ASSET_DEPENDS)
foreach(entry IN LISTS SNAPFIT_WEB_ASSET_DIRS SNAPFIT_WEB_ASSET_FILES)
  list(APPEND SNAPFIT_WEB_ASSET_LINK_OPTIONS
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${entry}@${SNAPFIT_WEB_ASSET_ROOT}/${entry}")
endforeach()
foreach(dir IN LISTS SNAPFIT_WEB_ASSET_DIRS)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${dir}/*)
  list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${files})
endforeach()
foreach(file IN LISTS SNAPFIT_WEB_ASSET_FILES)
  list(APPEND SNAPFIT_WEB_ASSET_DEPENDS ${CMAKE_SOURCE_DIR}/assets/${file})
endforeach()
