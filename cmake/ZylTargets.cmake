# Helpers shared by every folder's CMakeLists.txt.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Our own warning flags; linked privately into our targets only.
add_library(zyl_warnings INTERFACE)
target_compile_options(zyl_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                       $<$<BOOL:${ZYL_WERROR}>:-Werror>)

set_property(GLOBAL PROPERTY ZYL_EXPORTED_TARGETS "")
set_property(GLOBAL PROPERTY ZYL_EXPORTED_TARGETS_qt "")

# zyl_add_library(<folder> [COMPONENT qt] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Creates zyl_<folder> with alias zyl::<folder>; a folder without sources yet is an
# INTERFACE library so that later code can depend on it already. A target of a COMPONENT is
# installed in that component's own export set, found by find_package(zyl COMPONENTS <c>).
function(zyl_add_library folder)
  cmake_parse_arguments(ARG "" "COMPONENT" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(target zyl_${folder})
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:zyl_warnings> ${ARG_PRIVATE_DEPS})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(zyl::${folder} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${folder})
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zyl>)
  target_compile_features(${target} ${scope} cxx_std_20)
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_COMPONENT)
    set_property(GLOBAL APPEND PROPERTY ZYL_EXPORTED_TARGETS_${ARG_COMPONENT} ${target})
  else()
    set_property(GLOBAL APPEND PROPERTY ZYL_EXPORTED_TARGETS ${target})
  endif()
endfunction()

# zyl_add_test(<folder> SOURCES ... DEPS ...): one GoogleTest executable per folder.
function(zyl_add_test folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(target test_${folder})
  add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock
                        $<BUILD_INTERFACE:zyl_warnings>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # tests/support/test_main.cpp sets up the environment (offscreen Qt, sanitizer options).
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# Installs every library target, the headers and an exported CMake package (find_package(zyl)).
# The Qt host, when built, is the component "qt": its own export set (zylQtTargets.cmake) and its
# header platform/qt/qthost.hpp, so that the core package never needs Qt.
function(zyl_install_package)
  get_property(targets GLOBAL PROPERTY ZYL_EXPORTED_TARGETS)
  install(TARGETS ${targets} EXPORT zylTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zyl)
  foreach(folder platform base data learn color scale numio chart)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zyl
            FILES_MATCHING PATTERN "*.hpp" PATTERN "qt" EXCLUDE)
  endforeach()
  install(EXPORT zylTargets NAMESPACE zyl:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zyl)
  get_property(qt_targets GLOBAL PROPERTY ZYL_EXPORTED_TARGETS_qt)
  if(qt_targets)
    install(TARGETS ${qt_targets} EXPORT zylQtTargets
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
            LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zyl)
    install(FILES ${PROJECT_SOURCE_DIR}/platform/qt/qthost.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zyl/platform/qt)
    install(EXPORT zylQtTargets NAMESPACE zyl:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zyl)
  endif()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zylConfig.cmake.in
    ${PROJECT_BINARY_DIR}/zylConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zyl)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/zylConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/zylConfig.cmake ${PROJECT_BINARY_DIR}/zylConfigVersion.cmake
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zyl)
endfunction()
