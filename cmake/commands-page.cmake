# Writes the plantool manual's section of every command's own help (plantool help COMMAND), for
# help2man --include: each command under its own heading, its lines kept as they are.
# Usage: cmake -DPLANTOOL=path -DOUT=file -P commands-page.cmake
execute_process(COMMAND ${PLANTOOL} help OUTPUT_VARIABLE general RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "plantool help failed")
endif()
# The command names: the first word of each line of the "Commands:" block.
string(REGEX MATCH "\nCommands:\n[^\n]*(\n  [^\n]*)*" block "${general}")
string(REGEX MATCHALL "\n  [a-z]+" names "${block}")
set(page "[COMMANDS]\n")
foreach(name ${names})
  string(STRIP "${name}" name)
  execute_process(COMMAND ${PLANTOOL} help ${name} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "plantool help ${name} failed")
  endif()
  # roff: a backslash is \e, a minus \-, and a line starting with . or ' is no request.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(APPEND page ".SS ${name}\n.nf\n${text}.fi\n")
endforeach()
file(WRITE ${OUT} "${page}")
