# Writes the list of every window description of the program's sources: each line of the form
# BMS_WINDOW_DESCRIPTION(Name) defines one. Collecting them here, rather than through static
# initializers, keeps every description in the executable (the linker drops unreferenced objects of
# a static library).
# Run as: cmake -DSOURCES_FILE=<file listing the sources, one a line> -DOUTPUT=... -P window_descriptions.cmake
file(STRINGS "${SOURCES_FILE}" sources)
set(names "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "^BMS_WINDOW_DESCRIPTION\\([A-Za-z0-9_]+\\)")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^BMS_WINDOW_DESCRIPTION\\(([A-Za-z0-9_]+)\\).*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(SORT names)
set(declarations "")
set(entries "")
foreach(name IN LISTS names)
  string(APPEND declarations "const WindowDescription& describe_${name}();\n")
  string(APPEND entries "        &describe_${name}(),\n")
endforeach()
set(body "// Generated from the BMS_WINDOW_DESCRIPTION definitions of the sources; do not edit.\n")
string(APPEND body "#include \"app/window_catalogue.h\"\n\nnamespace bms {\n\n${declarations}\n")
string(APPEND body "std::span<const WindowDescription* const> window_descriptions() {\n")
string(APPEND body "    static const WindowDescription* const all[] = {\n${entries}    };\n    return all;\n}\n\n}  // namespace bms\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
