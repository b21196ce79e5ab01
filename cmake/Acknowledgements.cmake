# The about page's acknowledgements, composed at configure time from content/licenses and the
# system's own licence files, and compiled in as AcknowledgementsData (UTF-8).

set(ZELTVESK_JUCE_COPYRIGHT_FILE "/usr/share/doc/juce-modules-source/copyright" CACHE FILEPATH "JUCE's Debian copyright file")
set(ZELTVESK_LATO_COPYRIGHT_FILE "/usr/share/doc/fonts-lato/copyright" CACHE FILEPATH "fonts-lato's Debian copyright file")
set(ZELTVESK_GPL3_FILE "/usr/share/common-licenses/GPL-3" CACHE FILEPATH "The GPL version 3 text")

set(zeltvesk_ack_template "${CMAKE_SOURCE_DIR}/content/licenses/acknowledgements.txt.in")
set(zeltvesk_ack_lucide "${CMAKE_SOURCE_DIR}/content/licenses/lucide-LICENSE.txt")

foreach(file IN ITEMS "${ZELTVESK_JUCE_COPYRIGHT_FILE}" "${ZELTVESK_LATO_COPYRIGHT_FILE}" "${ZELTVESK_GPL3_FILE}"
                      "${zeltvesk_ack_template}" "${zeltvesk_ack_lucide}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Acknowledgements: ${file} not found")
  endif()
endforeach()
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${ZELTVESK_JUCE_COPYRIGHT_FILE}" "${ZELTVESK_LATO_COPYRIGHT_FILE}" "${ZELTVESK_GPL3_FILE}"
  "${zeltvesk_ack_template}" "${zeltvesk_ack_lucide}")

# Debian copyright text: the one-space indent goes, and " ." lines become blank.
function(zeltvesk_deindent out text)
  string(REGEX REPLACE "\n \\.\n" "\n\n" text "${text}")
  string(REGEX REPLACE "\n \\.\n" "\n\n" text "${text}")
  string(REGEX REPLACE "\n " "\n" text "${text}")
  string(REGEX REPLACE "^ " "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zeltvesk_require_match out regex text what)
  string(REGEX MATCH "${regex}" found "${text}")
  if(found STREQUAL "")
    message(FATAL_ERROR "Acknowledgements: ${what} not found")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
  set(${out}_1 "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

file(READ "${ZELTVESK_JUCE_COPYRIGHT_FILE}" zeltvesk_juce_copyright)
zeltvesk_require_match(juce_rights "Files: \\*\nCopyright: ([^\n]*)\nLicense: GPL-3\n"
  "${zeltvesk_juce_copyright}" "JUCE's rights holder")
set(ZELTVESK_JUCE_RIGHTS "${juce_rights_1}")
zeltvesk_require_match(juce_isc_rights
  "Files:\n modules/juce_core/\\*\n modules/juce_audio_devices/\\*\n modules/juce_audio_basics/\\*\n modules/juce_events/\\*\nCopyright: ([^\n]*)\nLicense: ISC\n"
  "${zeltvesk_juce_copyright}" "JUCE's ISC stanza")
set(ZELTVESK_JUCE_ISC_RIGHTS "${juce_isc_rights_1}")
# The licence text alone, without Debian's "License: ISC" field name.
zeltvesk_require_match(juce_isc_text "\n\nLicense: ISC\n(( [^\n]*\n)+)" "${zeltvesk_juce_copyright}" "JUCE's ISC text")
string(REGEX REPLACE "\n$" "" juce_isc_text "\n${juce_isc_text_1}")
zeltvesk_deindent(ZELTVESK_JUCE_ISC "${juce_isc_text}")
string(STRIP "${ZELTVESK_JUCE_ISC}" ZELTVESK_JUCE_ISC)

# The Lato notice is the one the embedded font files state in their own name tables; the
# script stops the configuration when the files disagree or name another licence.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/cmake/font_notice.py" ${ZELTVESK_LATO_FILES}
  OUTPUT_VARIABLE lato_notice ERROR_VARIABLE lato_error RESULT_VARIABLE lato_result)
if(NOT lato_result EQUAL 0)
  message(FATAL_ERROR "Acknowledgements: the Lato files' notice: ${lato_error}")
endif()
string(REGEX MATCH "^([^\n]+)\n([^\n]+)\n$" lato_lines "${lato_notice}")
set(ZELTVESK_LATO_NOTICE "${CMAKE_MATCH_1}")
set(ZELTVESK_LATO_VERSION "${CMAKE_MATCH_2}")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/cmake/font_notice.py" ${ZELTVESK_LATO_FILES})

# Debian's stanza holds the OFL 1.1 text from its preamble on, without the licence's title.
file(READ "${ZELTVESK_LATO_COPYRIGHT_FILE}" zeltvesk_lato_copyright)
zeltvesk_require_match(lato_stanza "Files: \\*\nCopyright: [^\n]*\nLicense: OFL-1\\.1\n(( [^\n]*\n)+)"
  "${zeltvesk_lato_copyright}" "the Lato stanza")
string(REGEX REPLACE "\n$" "" lato_ofl "\n${lato_stanza_1}")
zeltvesk_deindent(lato_ofl "${lato_ofl}")
string(STRIP "${lato_ofl}" lato_ofl)
if(NOT lato_ofl MATCHES "^PREAMBLE\n")
  message(FATAL_ERROR "Acknowledgements: the OFL text in ${ZELTVESK_LATO_COPYRIGHT_FILE} does not begin with its preamble")
endif()
set(ZELTVESK_LATO_OFL "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n\n${lato_ofl}")

file(READ "${zeltvesk_ack_lucide}" ZELTVESK_LUCIDE_LICENSE)
string(REGEX REPLACE "\n$" "" ZELTVESK_LUCIDE_LICENSE "${ZELTVESK_LUCIDE_LICENSE}")
file(READ "${ZELTVESK_GPL3_FILE}" ZELTVESK_GPL3)
string(REGEX REPLACE "\n$" "" ZELTVESK_GPL3 "${ZELTVESK_GPL3}")

set(ZELTVESK_ACKNOWLEDGEMENTS_FILE "${CMAKE_BINARY_DIR}/generated/acknowledgements.txt")
configure_file("${zeltvesk_ack_template}" "${ZELTVESK_ACKNOWLEDGEMENTS_FILE}" @ONLY)
zeltvesk_add_resource_set(zeltvesk_acknowledgements_data AcknowledgementsData "${ZELTVESK_ACKNOWLEDGEMENTS_FILE}")
