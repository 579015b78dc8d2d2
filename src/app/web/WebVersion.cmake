# Writes the service worker of one browser build (cmake -P):
#   -DDIR=<the page's folder> -DTEMPLATE=<sw.js> -DCORE=<file,file,...> -DOUT=<sw.js>
# Every file in CORE (relative to DIR) is listed with its SHA-256; the build's
# version is made from those hashes, so any changed file makes a new version
# (and the browser a new worker with a cache of its own).
string(REPLACE "," ";" CORE "${CORE}")
set(files "{")
set(core "[")
set(all_hashes "")
foreach(name IN LISTS CORE)
  file(SHA256 "${DIR}/${name}" hash)
  string(APPEND files "\n  '${name}': '${hash}',")
  string(APPEND core "'${name}', ")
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
