# Shared build helpers: one static library per source folder, one Qt Test
# executable per tests/<folder>/tst_*.cpp file.

set(TALIRO_DEFINITIONS QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER)

# taliro_library(<name> [DEPS libs...]) builds every .cpp of the calling folder.
function(taliro_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PUBLIC ${TALIRO_DEFINITIONS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>)
endfunction()

# taliro_tests(<folder> [LIBS libs...] [WEBENGINE]) registers each tst_*.cpp
# of tests/<folder> as a test with a private HOME, XDG folders and TALIRO_HOME.
function(taliro_tests folder)
    cmake_parse_arguments(ARG "WEBENGINE" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(target ${folder}_${base})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} taliro_testsupport Qt6::Test)
        target_compile_definitions(${target} PRIVATE ${TALIRO_DEFINITIONS}
            TALIRO_BINARY_DIR="${CMAKE_BINARY_DIR}" TALIRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
        add_test(NAME ${target} COMMAND ${target})
        set(home ${CMAKE_BINARY_DIR}/testhome/${target})
        file(MAKE_DIRECTORY ${home}/home ${home}/config ${home}/data ${home}/cache ${home}/runtime ${home}/taliro)
        file(CHMOD ${home}/runtime ${home}/taliro DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        set(env
            QT_QPA_PLATFORM=offscreen
            QTWEBENGINE_DISABLE_SANDBOX=1
            HOME=${home}/home
            XDG_CONFIG_HOME=${home}/config
            XDG_DATA_HOME=${home}/data
            XDG_CACHE_HOME=${home}/cache
            XDG_RUNTIME_DIR=${home}/runtime
            TALIRO_HOME=${home}/taliro
            TALIRO_BINARY_DIR=${CMAKE_BINARY_DIR})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
        if(ARG_WEBENGINE)
            set_tests_properties(${target} PROPERTIES RESOURCE_LOCK webengine)
        endif()
    endforeach()
endfunction()
