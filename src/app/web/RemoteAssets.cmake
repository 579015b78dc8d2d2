# Writes remote.json of one browser build (cmake -P):
#   -DDIR=<the page's folder> -DFILES=<assets/x,assets/y,...> -DOUT=<remote.json>
# {"levels/x.jpg": {"sha256": "...", "bytes": N}, ...}: each file the game
# fetches on first need, named under the asset root, with the hash its bytes
# must have.
string(REPLACE "," ";" FILES "${FILES}")
set(json "{")
set(sep "")
foreach(name IN LISTS FILES)
  file(SHA256 "${DIR}/${name}" hash)
  file(SIZE "${DIR}/${name}" bytes)
  string(REGEX REPLACE "^assets/" "" asset "${name}")
  string(APPEND json "${sep}\n  \"${asset}\": {\"sha256\": \"${hash}\", \"bytes\": ${bytes}}")
  set(sep ",")
endforeach()
string(APPEND json "\n}\n")
file(WRITE "${OUT}.new" "${json}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
