# The application's version strings, the one place they are set. Every program that calls
# tidewell_embed_version(<target>) carries them.
#
# On Windows they are the program's VERSIONINFO resource, which the version API reads; the
# same resource script gives the program its icon (IDI_ICON1, the first, which Explorer
# shows). Elsewhere they are a block that VersionInformation::Read finds by reading the
# program file:
#
#   "TidewellVersionBlock/1" NUL  "Translation" NUL  {id NUL}  NUL
#   {id NUL {key NUL value NUL} NUL}  NUL
#
# where id is language and code page as eight lower-case hex digits, and every text is
# UTF-8. The translation list names the string table to use; its first entry wins.

set(TIDEWELL_VERSION_TRANSLATION "040904e4")  # US English, Windows-1252
set(TIDEWELL_FILE_VERSION "2.0.0.3")
set(TIDEWELL_VERSION_STRINGS
  "CompanyName"    "Hallvex Inv."
  "FileVersion"    "${TIDEWELL_FILE_VERSION}"
  "LegalCopyright" "Copyright (C) 2026 Hallvex Inv. All rights reserved."
  "ProductName"    "Tidewell"
  "ProductVersion" "${PROJECT_VERSION}"
  "Comments"       "RC1"
)

if(WIN32)
  # "2.0.0.3" as the four numbers of the resource's fixed part, and the product version too.
  function(_tidewell_version_numbers version out)
    string(REPLACE "." ";" numbers "${version}")
    list(LENGTH numbers count)
    while(count LESS 4)
      list(APPEND numbers 0)
      math(EXPR count "${count} + 1")
    endwhile()
    string(REPLACE ";" "," numbers "${numbers}")
    set(${out} "${numbers}" PARENT_SCOPE)
  endfunction()
  _tidewell_version_numbers("${TIDEWELL_FILE_VERSION}" _file_version)
  _tidewell_version_numbers("${PROJECT_VERSION}" _product_version)
  string(SUBSTRING "${TIDEWELL_VERSION_TRANSLATION}" 0 4 _language)
  string(SUBSTRING "${TIDEWELL_VERSION_TRANSLATION}" 4 4 _code_page)

  set(_values "")
  set(_strings ${TIDEWELL_VERSION_STRINGS})
  while(_strings)
    list(POP_FRONT _strings _key _value)
    string(REPLACE "\\" "\\\\" _value "${_value}")
    string(REPLACE "\"" "\"\"" _value "${_value}")
    string(APPEND _values "\n      VALUE \"${_key}\", \"${_value}\"")
  endwhile()

  set(TIDEWELL_VERSION_RESOURCE "${CMAKE_BINARY_DIR}/generated/TidewellVersion.rc"
      CACHE INTERNAL "Resource script of the version resource and the icon")
  set(_icon "${TIDEWELL_ICON_DIR}/tidewell.ico")
  file(CONFIGURE OUTPUT "${TIDEWELL_VERSION_RESOURCE}" CONTENT
"// Generated from cmake/TidewellVersion.cmake: the version resource and icon of this program.
IDI_ICON1 ICON \"@_icon@\"

1 VERSIONINFO
FILEVERSION @_file_version@
PRODUCTVERSION @_product_version@
FILEFLAGSMASK 0x3F
FILEFLAGS 0x0
FILEOS 0x40004
FILETYPE 0x1
FILESUBTYPE 0x0
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"${TIDEWELL_VERSION_TRANSLATION}\"
    BEGIN@_values@
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x@_language@, 0x@_code_page@
  END
END
" @ONLY)

  # Gives the Windows program <target> the version resource and the icon.
  function(tidewell_embed_version target)
    target_sources(${target} PRIVATE "${TIDEWELL_VERSION_RESOURCE}")
    set_property(SOURCE "${TIDEWELL_VERSION_RESOURCE}" TARGET_DIRECTORY ${target}
                 APPEND PROPERTY OBJECT_DEPENDS "${TIDEWELL_ICON_DIR}/tidewell.ico")
    add_dependencies(${target} tidewell_icons)
  endfunction()
  return()
endif()

# One C string literal per field, each closed by its NUL.
set(_fields "TidewellVersionBlock/1" "Translation" "${TIDEWELL_VERSION_TRANSLATION}" ""
            "${TIDEWELL_VERSION_TRANSLATION}" ${TIDEWELL_VERSION_STRINGS} "" "")
set(_literals "")
foreach(_field IN LISTS _fields)
  string(REPLACE "\\" "\\\\" _field "${_field}")
  string(REPLACE "\"" "\\\"" _field "${_field}")
  string(APPEND _literals "\n    \"${_field}\" \"\\0\"")
endforeach()

set(TIDEWELL_VERSION_BLOCK_SOURCE "${CMAKE_BINARY_DIR}/generated/TidewellVersionBlock.cpp"
    CACHE INTERNAL "Source file holding the embedded version block")
file(CONFIGURE OUTPUT "${TIDEWELL_VERSION_BLOCK_SOURCE}" CONTENT
"// Generated from cmake/TidewellVersion.cmake: the version block of this program.
// Nothing refers to it; it is kept so that the program file carries it.
[[gnu::used]] static const char TidewellVersionBlock[] =@_literals@;
" @ONLY)

# Embeds the version block into the executable <target>.
function(tidewell_embed_version target)
  target_sources(${target} PRIVATE "${TIDEWELL_VERSION_BLOCK_SOURCE}")
endfunction()
