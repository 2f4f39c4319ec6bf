set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Everything ends up inside a plug-in, which shares its process with other people's code.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Our own code is C++. The C libraries in deps/ are compiled as they come, without our warnings.
set(cxx_only
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual -Werror
    -fno-exceptions -fno-rtti)
add_compile_options(
    "$<$<COMPILE_LANGUAGE:CXX>:${cxx_only}>"
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
    # The signal chain relies on infinities, on NaN and on the order of its roundings, so IEEE
    # arithmetic stays as it is written. Only errno, which nobody reads, is given up.
    -msse2 -ffp-contract=off -fno-math-errno)

if(VELMORA_SANITIZERS)
    add_compile_options(
        -fsanitize=${VELMORA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${VELMORA_SANITIZERS})
endif()

# Coverage for the fuzzer in all of our code; only the fuzzer's own program links its driver.
if(VELMORA_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
