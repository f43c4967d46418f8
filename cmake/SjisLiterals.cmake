# Narrow string literals are Shift-JIS (code page 932), the engine's text
# encoding, while the sources are UTF-8. GCC converts them itself
# (-fexec-charset=CP932). Other compilers (clang, used for the fuzz builds)
# compile a mirror of the sources in the build tree instead, made by the
# host tool cmake/sjis_literals.cpp, whose literals hold the same bytes as
# octal escapes. A compiler that can do neither is refused here.

set(QANDOR_SJIS_MIRROR "")

# A path of the source tree (outside the build tree) turned into its mirror.
function(_qandor_mirror_path path out)
  set(result "${path}")
  string(LENGTH "${CMAKE_SOURCE_DIR}/" prefix_length)
  string(FIND "${path}/" "${CMAKE_SOURCE_DIR}/" at_source)
  string(FIND "${path}/" "${CMAKE_BINARY_DIR}/" at_build)
  if(at_source EQUAL 0 AND NOT at_build EQUAL 0)
    if(path STREQUAL CMAKE_SOURCE_DIR)
      set(result "${QANDOR_SJIS_MIRROR}")
    else()
      string(SUBSTRING "${path}" ${prefix_length} -1 rest)
      set(result "${QANDOR_SJIS_MIRROR}/${rest}")
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_qandor_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _qandor_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target exists: each compiled target takes its sources
# and include folders from the mirror, and waits for the mirror to be made.
function(qandor_use_sjis_mirror)
  if(NOT QANDOR_SJIS_MIRROR)
    return()
  endif()
  _qandor_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      set(sources "")  # a target made only of an object library's objects
    endif()
    set(mirrored "")
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE "${source}" AND NOT source MATCHES "^\\$<")
        set(source "${source_dir}/${source}")
      endif()
      _qandor_mirror_path("${source}" source)
      list(APPEND mirrored "${source}")
    endforeach()
    if(mirrored)
      set_property(TARGET ${target} PROPERTY SOURCES "${mirrored}")
    endif()
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(folders ${target} ${property})
      if(folders)
        set(mirrored "")
        foreach(folder ${folders})
          _qandor_mirror_path("${folder}" folder)
          list(APPEND mirrored "${folder}")
        endforeach()
        set_property(TARGET ${target} PROPERTY ${property} "${mirrored}")
      endif()
    endforeach()
    add_dependencies(${target} qandor_sjis_mirror)
  endforeach()
endfunction()

# The check both ways share: a literal whose trail byte is 0x7E, and one
# whose trail byte is 0x5C followed by a digit.
set(_qandor_sjis_check [=[
constexpr unsigned Byte(const char* s, int i) { return static_cast<unsigned char>(s[i]); }
static_assert(sizeof("ミ") == 3 && Byte("ミ", 0) == 0x83 && Byte("ミ", 1) == 0x7e, "ミ");
static_assert(sizeof("表1") == 4 && Byte("表1", 0) == 0x95 && Byte("表1", 1) == 0x5c &&
              Byte("表1", 2) == '1', "表");
int main() { return 0; }
]=])

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-finput-charset=UTF-8 -fexec-charset=CP932")
  check_cxx_source_compiles("${_qandor_sjis_check}" QANDOR_GCC_MAKES_SHIFT_JIS)
  unset(CMAKE_REQUIRED_FLAGS)
  if(NOT QANDOR_GCC_MAKES_SHIFT_JIS)
    message(FATAL_ERROR "This GCC cannot turn string literals into Shift-JIS "
                        "(-fexec-charset=CP932 failed); it needs iconv support.")
  endif()
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP932)
  return()
endif()

set(_qandor_tool ${CMAKE_BINARY_DIR}/sjis_literals)
set(_qandor_tool_source ${CMAKE_SOURCE_DIR}/cmake/sjis_literals.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_qandor_tool_source})
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 ${_qandor_tool_source} -o ${_qandor_tool}
  RESULT_VARIABLE _qandor_tool_result ERROR_VARIABLE _qandor_tool_error)
set(_qandor_check_dir ${CMAKE_BINARY_DIR}/CMakeFiles/sjis-check)
file(WRITE ${_qandor_check_dir}/check.cpp "${_qandor_sjis_check}")
if(_qandor_tool_result EQUAL 0)
  execute_process(COMMAND ${_qandor_tool} --file ${_qandor_check_dir}/check.cpp
                          ${_qandor_check_dir}/converted.cpp
                  RESULT_VARIABLE _qandor_tool_result ERROR_VARIABLE _qandor_tool_error)
endif()
if(_qandor_tool_result EQUAL 0)
  try_compile(_qandor_converted_ok ${_qandor_check_dir}/build ${_qandor_check_dir}/converted.cpp
              CXX_STANDARD 20 OUTPUT_VARIABLE _qandor_tool_error)
endif()
if(NOT _qandor_tool_result EQUAL 0 OR NOT _qandor_converted_ok)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER_ID} cannot make Shift-JIS string literals: "
                      "the conversion tool failed.\n${_qandor_tool_error}")
endif()

set(QANDOR_SJIS_MIRROR ${CMAKE_BINARY_DIR}/sjis-src)
execute_process(COMMAND ${_qandor_tool} ${CMAKE_SOURCE_DIR} ${QANDOR_SJIS_MIRROR}
                RESULT_VARIABLE _qandor_mirror_result)
if(NOT _qandor_mirror_result EQUAL 0)
  message(FATAL_ERROR "The Shift-JIS mirror of the sources could not be made.")
endif()
# Every build brings the mirror up to date first (only changed files are
# rewritten, so only they are compiled again).
add_custom_target(qandor_sjis_mirror
  COMMAND ${_qandor_tool} ${CMAKE_SOURCE_DIR} ${QANDOR_SJIS_MIRROR}
  COMMENT "Shift-JIS string literals for ${CMAKE_CXX_COMPILER_ID}" VERBATIM)

