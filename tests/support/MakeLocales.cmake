# Generates the locales the tests sort and format dates in (German and English) into OUT, for
# LOCPATH, so the tests need no locale installed on the machine. Run by CTest as a fixture.
file(MAKE_DIRECTORY "${OUT}")
foreach(name de_DE de_CH en_GB en_US)
  if(NOT EXISTS "${OUT}/${name}.UTF-8/LC_TIME")
    execute_process(COMMAND localedef -i ${name} -f UTF-8 "${OUT}/${name}.UTF-8" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "localedef could not make ${name}.UTF-8 (exit ${result}); is the package locales installed?")
    endif()
  endif()
endforeach()
