# Building a program's target alone makes its pictures beside it: among the
# commands that build the target (NINJA -t commands, in the build folder
# BUILD) is the one that writes font.bmp and input_prompts.bmp there.
execute_process(COMMAND "${NINJA}" -C "${BUILD}" -t commands "${TARGET}" RESULT_VARIABLE code
                OUTPUT_VARIABLE commands ERROR_VARIABLE errors)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${NINJA} -t commands ${TARGET}: exit ${code}\n${errors}")
endif()
string(REGEX MATCH "make_font_bmps[^\n]* ${BUILD}\n" making "${commands}")
if(NOT making)
  message(FATAL_ERROR "Building ${TARGET} alone does not make font.bmp and input_prompts.bmp beside it.")
endif()
