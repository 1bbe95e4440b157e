# cmake -DSCDOC=<scdoc> -DIN=<page.scd> -DOUT=<page.1> -P render_man_page.cmake
# Converts one scdoc page to troff and adds, after its .TH line, ASCII stand-ins for the Croatian
# letters: a terminal without UTF-8 (LC_ALL=C) shows "Izvjestaj" instead of dropping the letter
# with a warning. .fchar takes effect only where the output device lacks the glyph.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${IN} OUTPUT_VARIABLE page RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${IN}")
endif()
set(fallbacks
  ".fchar \\[vs] s\n.fchar \\[vS] S\n.fchar \\[vz] z\n.fchar \\[vZ] Z\n"
  ".fchar \\[u0063_030C] c\n.fchar \\[u0043_030C] C\n.fchar \\['c] c\n.fchar \\['C] C\n"
  ".fchar \\[u0111] dj\n.fchar \\[u0110] Dj\n")
string(CONCAT fallbacks ${fallbacks})
string(FIND "${page}" "\n.TH " th)
if(th EQUAL -1)
  message(FATAL_ERROR "${IN}: no .TH line")
endif()
math(EXPR after_th "${th} + 1")
string(SUBSTRING "${page}" ${after_th} -1 rest)
string(FIND "${rest}" "\n" line_end)
math(EXPR split "${after_th} + ${line_end} + 1")
string(SUBSTRING "${page}" 0 ${split} head)
string(SUBSTRING "${page}" ${split} -1 tail)
file(WRITE ${OUT} "${head}${fallbacks}${tail}")
