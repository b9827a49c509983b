# Writes the manual page from its template and the text the program prints for --help, so the
# page and the usage can never disagree.
#   cmake -DEXECUTABLE=... -DTEMPLATE=... -DOUTPUT=... -DPROJECT_VERSION=...
#         -DVERRANDEL_RELEASE_DATE=... -P make-manpage.cmake
execute_process(COMMAND "${EXECUTABLE}" --help
                OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --help failed (${status})")
endif()
string(STRIP "${usage}" usage)
# roff: a backslash is written \e, and a line may not start with a control character.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
set(VERRANDEL_USAGE "${usage}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
