# velmora_add_module(<name> SOURCES <file>... [DEPENDS <target>...])
#
# One folder of src/ as a static library. It may include from the modules it depends on.
function(velmora_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
endfunction()
