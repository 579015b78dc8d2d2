# Writes the service worker of one browser build (cmake -P):
#   -DDIR=<the page's folder> -DTEMPLATE=<sw.js> -DCORE=<file,...> -DLAZY=<file,...> -DOUT=<sw.js>
# Every file in CORE (stored when the worker installs) and LAZY (stored when
# the page first fetches it), relative to DIR, is listed with its SHA-256;
# the build's version is made from those hashes, so any changed file makes a
# new version (and the browser a new worker with a cache of its own).
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
string(REPLACE "," ";" CORE "${CORE}")
string(REPLACE "," ";" LAZY "${LAZY}")
set(files "{")
set(core "[")
set(all_hashes "")
foreach(name IN LISTS CORE LAZY)
  file(SHA256 "${DIR}/${name}" hash)
  string(APPEND files "\n  '${name}': '${hash}',")
  if(name IN_LIST CORE)
    string(APPEND core "'${name}', ")
  endif()
  string(APPEND all_hashes "${name}=${hash}\n")
endforeach()
string(APPEND files "\n}")
string(REGEX REPLACE ", $" "" core "${core}")
string(APPEND core "]")
string(SHA256 version "${all_hashes}")
string(SUBSTRING "${version}" 0 16 SNAPFIT_WEB_VERSION)
set(SNAPFIT_WEB_FILES "${files}")
set(SNAPFIT_WEB_CORE "${core}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
