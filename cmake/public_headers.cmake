# cmake -P script: copies the library's public headers into OUTPUT_DIR/vorlane/
# keeping their unit folders, with the tree's own includes ("pack/vopack.h")
# rewritten to the installed form ("vorlane/pack/vopack.h"), so a user needs
# only the prefix's include folder on the include path and none of our unit
# names can clash with theirs.
#   SOURCE_DIR  the top of the source tree
#   HEADERS     the headers, relative to SOURCE_DIR, separated by "|"
#   OUTPUT_DIR  emptied first, so a header removed from the tree goes too
#   UNITS       the unit folders whose includes are rewritten, separated by "|"
string(REPLACE "|" ";" headers "${HEADERS}")
file(REMOVE_RECURSE "${OUTPUT_DIR}/vorlane")
foreach(header IN LISTS headers)
  file(READ "${SOURCE_DIR}/${header}" text)
  string(REGEX REPLACE "#include \"(${UNITS})/" "#include \"vorlane/\\1/" text "${text}")
  file(WRITE "${OUTPUT_DIR}/vorlane/${header}" "${text}")
endforeach()
