# The browser build's packaging (emscripten), one function per part;
# src/app/CMakeLists.txt calls them in order. The page's folder (${page},
# build/src) receives: snapfit.js + snapfit.wasm + snapfit.data (the assets
# the first screens need), index.html, the installable app's manifest and
# icons, the service worker, the decode worker (without threads), the larger
# assets under assets/ (src/app/web/AssetPackage.cmake) and compressed copies.

set(SNAPFIT_WEB_DIR ${CMAKE_SOURCE_DIR}/src/app/web)
set(SNAPFIT_WEB_ICONS icon-32.png icon-180.png icon-192.png icon-512.png icon-maskable-512.png)
# The decode worker of the page without threads: its script and its module.
set(SNAPFIT_WEB_DECODE_FILES decode-worker.js snapfit-decode.js snapfit-decode.wasm)
# The page's files that shrink, which get compressed copies beside them.
set(SNAPFIT_WEB_COMPRESSED index.html snapfit.js snapfit.wasm snapfit.data manifest.webmanifest sw.js)
if(NOT SNAPFIT_WEB_THREADS)
  list(APPEND SNAPFIT_WEB_COMPRESSED ${SNAPFIT_WEB_DECODE_FILES})
endif()

# The page's own files the service worker stores when it installs.
function(snapfit_web_core_files out)
  set(core index.html snapfit.js snapfit.wasm snapfit.data manifest.webmanifest
    ${SNAPFIT_WEB_ICONS} ${SNAPFIT_WEB_EARLY_FILES})
  if(SNAPFIT_WEB_THREADS)
    list(APPEND core snapfit.worker.js)  # the threads' start-up script
  else()
    list(APPEND core ${SNAPFIT_WEB_DECODE_FILES})
  endif()
  set(${out} ${core} PARENT_SCOPE)
endfunction()

# What a direct game link's board needs, from content.json, for the page to
# fetch beside the code: `levels_out` the level pictures in order and
# `background_out` the first background (a new player's), each as
# JavaScript {file: name under assets/, bytes: its size} (null for none).
function(snapfit_web_link_pictures levels_out background_out)
  file(READ ${CMAKE_SOURCE_DIR}/assets/content.json content)
  # {file, bytes} of a file under assets/, as JavaScript.
  function(snapfit_web_asset_entry file out)
    set(bytes 0)
    if(EXISTS ${CMAKE_SOURCE_DIR}/assets/${file})
      file(SIZE ${CMAKE_SOURCE_DIR}/assets/${file} bytes)
    endif()
    set(${out} "{file: \"${file}\", bytes: ${bytes}}" PARENT_SCOPE)
  endfunction()
  string(JSON count LENGTH "${content}" levels)
  set(entries)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON file GET "${content}" levels ${i} file)
      snapfit_web_asset_entry(${file} entry)
      list(APPEND entries "${entry}")
    endforeach()
  endif()
  list(JOIN entries ", " joined)
  set(${levels_out} "[${joined}]" PARENT_SCOPE)
  string(JSON backgrounds LENGTH "${content}" backgrounds)
  set(first null)
  if(backgrounds GREATER 0)
    string(JSON file GET "${content}" backgrounds 0 file)
    snapfit_web_asset_entry(${file} first)
  endif()
  set(${background_out} "${first}" PARENT_SCOPE)
endfunction()

# The page: index.html, which shows its picture of the start-up screen
# (tools/web/make-splash.py) from its first paint, written into the page
# itself; and snapfit-pre.js, which runs before main().
function(snapfit_web_page)
  configure_file(${SNAPFIT_WEB_DIR}/snapfit-pre.js ${CMAKE_CURRENT_BINARY_DIR}/snapfit-pre.js @ONLY)
  if(SNAPFIT_WEB_THREADS)
    set(SNAPFIT_WEB_THREADED true)
  else()
    set(SNAPFIT_WEB_THREADED false)
  endif()
  file(READ ${CMAKE_SOURCE_DIR}/assets/web/splash.svg SNAPFIT_WEB_SPLASH)
  snapfit_web_link_pictures(SNAPFIT_WEB_LEVEL_FILES SNAPFIT_WEB_FIRST_BACKGROUND)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/assets/web/splash.svg ${CMAKE_SOURCE_DIR}/assets/content.json)
  configure_file(${SNAPFIT_WEB_DIR}/index.html ${page}/index.html @ONLY)
endfunction()

# The program for the page: snapfit.js, snapfit.wasm and snapfit.data, with
# the functions the page (and its tests) call.
function(snapfit_web_program target)
  target_sources(${target} PRIVATE ${SNAPFIT_WEB_DIR}/WebExports.cpp)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    $<$<CONFIG:Release>:-Oz>
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sMIN_WEBGL_VERSION=1
    -sMAX_WEBGL_VERSION=1
    $<$<NOT:$<BOOL:${SNAPFIT_WEB_THREADS}>>:-sENVIRONMENT=web>
    # SDL's Web Audio output needs two library functions (snapfit-library.js).
    "SHELL:--js-library ${SNAPFIT_WEB_DIR}/snapfit-library.js"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['snapfit_web_keep_audio_helpers']"
    "-sEXPORTED_FUNCTIONS=['_main','_snapfit_dump','_snapfit_frame','_snapfit_drawn_frames','_snapfit_frame_ms','_snapfit_rendered_frames','_snapfit_loading','_snapfit_threads','_snapfit_set_target_frame_rate','_snapfit_take_notices','_snapfit_scene','_snapfit_heap_in_use','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','FS']"
    -sMINIFY_HTML=0
    "SHELL:--pre-js ${CMAKE_CURRENT_BINARY_DIR}/snapfit-pre.js"
    ${SNAPFIT_WEB_ASSET_LINK_OPTIONS})
  if(SNAPFIT_WEB_THREADS)
    # Workers made before main() runs: one for each thread the game can run at
    # once (the scene load, its picture decoders, the save writer, an export),
    # so no thread the page's own thread waits for has to wait for the page to
    # start it. Memory growth works with threads here; the warning is about
    # JavaScript reading the heap, which the page does rarely.
    target_link_options(${target} PRIVATE
      -sENVIRONMENT=web,worker
      "-sPTHREAD_POOL_SIZE=Math.min(navigator.hardwareConcurrency||4,8)+3"
      -Wno-pthreads-mem-growth)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_CURRENT_BINARY_DIR}/snapfit-pre.js
    ${SNAPFIT_WEB_DIR}/snapfit-library.js ${SNAPFIT_WEB_ASSET_DEPENDS})
  add_dependencies(${target} snapfit_remote_assets)
endfunction()

# The installable app beside the page: its manifest and its icons.
function(snapfit_web_app)
  configure_file(${SNAPFIT_WEB_DIR}/manifest.webmanifest ${page}/manifest.webmanifest COPYONLY)
  foreach(icon IN LISTS SNAPFIT_WEB_ICONS)
    configure_file(${CMAKE_SOURCE_DIR}/assets/web/${icon} ${page}/${icon} COPYONLY)
  endforeach()
endfunction()

# The decode worker of the page without threads: the game's picture decoding
# built once more as a small module (snapfit-decode.js/.wasm) that
# decode-worker.js runs in a Web Worker (WebDecoder); built before `target`.
function(snapfit_web_decode_worker target)
  add_executable(snapfit_decode ${SNAPFIT_WEB_DIR}/DecodeWorker.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/storage/ImageCodec.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/storage/AtomicFile.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/storage/StbImpl.cpp)
  target_link_libraries(snapfit_decode PRIVATE snapfit_options snapfit_stb)
  # The same stb flags as the game's own copy (src/platform/storage).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/storage/StbImpl.cpp
    TARGET_DIRECTORY snapfit_decode PROPERTIES COMPILE_OPTIONS -fwrapv)
  set_target_properties(snapfit_decode PROPERTIES OUTPUT_NAME snapfit-decode SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${page})
  target_link_options(snapfit_decode PRIVATE
    $<$<CONFIG:Release>:-Oz>
    -sENVIRONMENT=worker
    # Room for a 2048 x 2048 picture, stb's work and the file without
    # growing (each growth copies the whole memory); larger ones grow.
    -sINITIAL_MEMORY=48MB
    -sALLOW_MEMORY_GROWTH=1
    "-sEXPORTED_FUNCTIONS=['_snapfit_decode','_snapfit_decode_release','_snapfit_decode_error','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")
  configure_file(${SNAPFIT_WEB_DIR}/decode-worker.js ${page}/decode-worker.js COPYONLY)
  add_dependencies(${target} snapfit_decode)
endfunction()

# The service worker (sw.js), which lists every file of this build with its
# hash: the page's own (stored when the worker installs) and the assets
# fetched on first need (stored when fetched).
function(snapfit_web_service_worker target)
  snapfit_web_core_files(core)
  list(JOIN core "," core_arg)
  list(JOIN SNAPFIT_WEB_REMOTE_FILES "," lazy_arg)
  add_custom_command(OUTPUT ${page}/sw.js
    COMMAND ${CMAKE_COMMAND} -DDIR=${page} -DTEMPLATE=${SNAPFIT_WEB_DIR}/sw.js
      -DCORE=${core_arg} -DLAZY=${lazy_arg} -DOUT=${page}/sw.js -P ${SNAPFIT_WEB_DIR}/WebVersion.cmake
    DEPENDS ${target} ${SNAPFIT_WEB_DIR}/sw.js
      ${SNAPFIT_WEB_DIR}/WebVersion.cmake ${page}/index.html
      ${page}/manifest.webmanifest ${SNAPFIT_WEB_REMOTE_JSON}
    COMMENT "Writing the service worker of this build's version"
    VERBATIM)
  add_custom_target(snapfit_service_worker ALL DEPENDS ${page}/sw.js)
endfunction()

# Brotli and gzip copies of the page's files that shrink, for a server to
# send with Content-Encoding (tests/web/serve.mjs does; see the README).
function(snapfit_web_compressed_copies target)
  find_program(SNAPFIT_NODE node REQUIRED)
  set(compressed ${SNAPFIT_WEB_COMPRESSED})
  set(compressed_out)
  foreach(name IN LISTS compressed)
    list(APPEND compressed_out ${page}/${name}.br ${page}/${name}.gz)
  endforeach()
  add_custom_command(OUTPUT ${compressed_out}
    COMMAND ${SNAPFIT_NODE} ${CMAKE_SOURCE_DIR}/tools/web/compress.mjs ${compressed}
    WORKING_DIRECTORY ${page}
    DEPENDS ${target} ${page}/sw.js ${page}/index.html ${page}/manifest.webmanifest
      ${CMAKE_SOURCE_DIR}/tools/web/compress.mjs
    COMMENT "Compressing the page's files (brotli, gzip)"
    VERBATIM)
  add_custom_target(snapfit_compressed ALL DEPENDS ${compressed_out})
endfunction()

# The page's file list (page-files.txt, one name a line, relative to the
# page): every file the page is made of and nothing else of the build folder
# (no CMakeFiles/, no libraries). tests/web/serve.mjs serves only these, and
# `./run web-export` copies these.
function(snapfit_web_file_list)
  snapfit_web_core_files(core)
  set(names ${core} sw.js ${SNAPFIT_WEB_REMOTE_FILES} ${SNAPFIT_WEB_SERVED_FILES})
  foreach(name IN LISTS SNAPFIT_WEB_COMPRESSED)
    list(APPEND names ${name}.br ${name}.gz)
  endforeach()
  list(SORT names)
  list(REMOVE_DUPLICATES names)
  list(JOIN names "\n" text)
  file(CONFIGURE OUTPUT ${page}/page-files.txt CONTENT "${text}\n" @ONLY)
endfunction()
