cmake_minimum_required(VERSION 3.25)
# The layers include one way, down: the engine layer (platform/) no header
# of the content or the game; the content (content/) none of the game; the
# game's folders none of the scene set-ups or the program, and a piece none
# of its board; the scene set-ups none of the program. cmake -P with -DSRC=<repo>/src
set(game "board,pieces,game,settings,menus,audio")
# Each rule: a folder, then the folders whose headers it may not include.
set(rules
  "platform:content,${game},scenes,app"
  "content:${game},scenes,app"
  "board:scenes,app" "pieces:board,scenes,app" "game:scenes,app" "settings:scenes,app"
  "menus:scenes,app" "audio:scenes,app"
  "scenes:app")
set(broken "")
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 above)
  string(REPLACE "," ";" above "${above}")
  file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^#include \"[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^/\"]+)/.*" "\\1" top "${line}")
      if(top IN_LIST above)
        file(RELATIVE_PATH name "${SRC}" "${path}")
        string(APPEND broken "\n  ${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "headers included from a layer above:${broken}")
endif()
