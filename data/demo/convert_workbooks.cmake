# cmake -DSOFFICE=... -DOUT_DIR=... -DPROFILE_DIR=... -DLOG_FILE=... -DSOURCES=a;b -DOUTPUTS=a;b -P
# Converts every source spreadsheet to Excel 97 (.xls), Excel 2007-365 (.xlsx) and OpenDocument
# (.ods), one office call per format, and fails when an output is missing; the office's own
# messages go to LOG_FILE.
file(MAKE_DIRECTORY ${OUT_DIR} ${PROFILE_DIR})
string(REPLACE " " "%20" profile_url "file://${PROFILE_DIR}")
foreach(output ${OUTPUTS})
  file(REMOVE ${output})
endforeach()
file(WRITE ${LOG_FILE} "")
foreach(format "xls:MS Excel 97" "xlsx:Calc MS Excel 2007 XML" "ods:calc8")
  execute_process(
    COMMAND ${SOFFICE} --headless --invisible --nologo --norestore --nolockcheck
            -env:UserInstallation=${profile_url}
            --convert-to ${format} --outdir ${OUT_DIR} ${SOURCES}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  file(APPEND ${LOG_FILE} "${out}")
endforeach()
foreach(output ${OUTPUTS})
  if(NOT EXISTS ${output})
    message(FATAL_ERROR "Converting the demo workbooks failed (exit ${result}): ${output} is missing; "
                        "see ${LOG_FILE}")
  endif()
endforeach()
