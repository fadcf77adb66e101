# The fuzz targets drive the terminal model into libvterm, so libvterm is compiled here with the fuzzer's coverage
# and the sanitizers: the packaged library has neither, and the fuzzer would run blind inside it and miss its
# crashes. The source is Debian's source package of the installed version, unpacked through apt by
# scripts/vterm_source (cached in the build folder). Only the fuzz build links it; the client and the tests keep
# the packaged library.
set(kivo_vterm_root ${CMAKE_BINARY_DIR}/libvterm)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/vterm_source ${kivo_vterm_root} RESULT_VARIABLE kivo_vterm_result)
if(NOT kivo_vterm_result EQUAL 0)
  message(FATAL_ERROR "scripts/vterm_source could not unpack libvterm's source into ${kivo_vterm_root}")
endif()
set(kivo_vterm_source ${kivo_vterm_root}/source)

enable_language(C)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
file(GLOB kivo_vterm_sources ${kivo_vterm_source}/src/*.c)
add_library(kivo_vterm_instrumented STATIC ${kivo_vterm_sources})
target_include_directories(kivo_vterm_instrumented PUBLIC ${kivo_vterm_source}/include
                                                   PRIVATE ${kivo_vterm_source}/src)
# Its files share static names; compiled one by one, as its own build does.
set_target_properties(kivo_vterm_instrumented PROPERTIES C_STANDARD 99 UNITY_BUILD OFF)
# The name the rest of the tree links libvterm by.
add_library(PkgConfig::VTERM ALIAS kivo_vterm_instrumented)
