# BMS_WARNINGS: the warning list of our own code, for the project and for the tools built on their own.
# -Werror only with BMS_WERROR (the test command and CI), never by default.
if(NOT DEFINED BMS_WARNINGS)
  set(BMS_WARNINGS -Wall -Wextra)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports false -Wrestrict hits inside std::string at -O3 (GCC bug 105329).
    list(APPEND BMS_WARNINGS -Wno-restrict)
  endif()
  if(BMS_WERROR)
    list(APPEND BMS_WARNINGS -Werror)
  endif()
endif()
