# The one list of what the program opens. The browser's file pattern, the desktop entry's MimeType
# and the MIME types offered on the session bus are all made from it.
#
# One row per file extension, in the browser's pattern order: the extension, then the MIME types a
# desktop names such a file by (none where the desktop has no name for it).
set(QUARVELINE_MEDIA_KINDS
  "avi video/x-msvideo video/avi"
  "mp3 audio/mpeg"
  "dat"
  "mpg video/mpeg"
  "wav audio/x-wav audio/wav"
  "mpeg video/mpeg"
  "midi audio/midi audio/x-midi"
  "mid audio/midi audio/x-midi"
  "wm"
  "wmp"
  "wmx audio/x-ms-asx"
  "mp1 audio/mpeg"
  "mp2 audio/mp2"
  "cda"
  "wmv video/x-ms-wmv")
# Playlists, loaded into the playlist rather than played.
set(QUARVELINE_PLAYLIST_KINDS
  "pla audio/x-iriver-pla"
  "m3u audio/x-mpegurl audio/mpegurl")

# Sets <out>_PATTERN ("*.a;*.b", one text) and <out>_TYPES (a list) from the rows.
function(quarveline_kinds out)
  set(patterns)
  set(types)
  foreach(row ${ARGN})
    string(REPLACE " " ";" fields "${row}")
    list(POP_FRONT fields extension)
    list(APPEND patterns "*.${extension}")
    list(APPEND types ${fields})
  endforeach()
  list(JOIN patterns ";" pattern)
  set(${out}_PATTERN "${pattern}" PARENT_SCOPE)
  set(${out}_TYPES ${types} PARENT_SCOPE)
endfunction()

quarveline_kinds(QUARVELINE_MEDIA ${QUARVELINE_MEDIA_KINDS})
quarveline_kinds(QUARVELINE_PLAYLIST ${QUARVELINE_PLAYLIST_KINDS})
set(QUARVELINE_MIME_TYPES ${QUARVELINE_MEDIA_TYPES} ${QUARVELINE_PLAYLIST_TYPES})
list(REMOVE_DUPLICATES QUARVELINE_MIME_TYPES)
list(JOIN QUARVELINE_MIME_TYPES ";" QUARVELINE_MIME_TYPE_LIST)

configure_file(${CMAKE_CURRENT_LIST_DIR}/PlayableKinds.h.in
  ${CMAKE_BINARY_DIR}/generated/platform/PlayableKinds.h @ONLY)
