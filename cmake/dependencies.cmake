# The C libraries that scripts/setup unpacks into deps/. They are compiled as they come, with our
# symbols hidden like everything else in the plug-in, and without our warnings.
set(VELMORA_DEPS_DIR ${PROJECT_SOURCE_DIR}/deps)
set(stb_dir ${VELMORA_DEPS_DIR}/stb.c-2.17.2/stb)
set(miniz_dir ${VELMORA_DEPS_DIR}/miniz.c-3.1.0)
set(lz4_dir ${VELMORA_DEPS_DIR}/lz4-0.6.5/deps/lz4/lib)

foreach(dir ${stb_dir} ${miniz_dir} ${lz4_dir})
    if(NOT EXISTS ${dir})
        message(FATAL_ERROR "${dir} is missing: run scripts/setup")
    endif()
endforeach()

set(CMAKE_C_VISIBILITY_PRESET hidden)

# Header-only: whoever needs one of its parts compiles that part's implementation in a file of its
# own, with the options it wants.
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE ${stb_dir})

add_library(miniz STATIC ${miniz_dir}/miniz.c)
target_include_directories(miniz SYSTEM PUBLIC ${miniz_dir})
target_compile_definitions(miniz PUBLIC
    MINIZ_NO_STDIO MINIZ_NO_TIME MINIZ_NO_ARCHIVE_APIS MINIZ_NO_ZLIB_COMPATIBLE_NAMES)
target_compile_options(miniz PRIVATE -w)

add_library(lz4 STATIC ${lz4_dir}/lz4.c)
target_include_directories(lz4 SYSTEM PUBLIC ${lz4_dir})
# Its compressor, which only the asset tools use, adds 0 to a null dictionary pointer.
target_compile_options(lz4 PRIVATE -w -fno-sanitize=pointer-overflow)
