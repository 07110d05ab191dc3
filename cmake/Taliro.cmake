# Shared build helpers: one shared library per source folder, one Qt Test
# program per tests/<folder>, running each of its tst_*.cpp files as a test.

set(TALIRO_DEFINITIONS QT_NO_URL_CAST_FROM_STRING QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER)

# One precompiled header of the Qt Core headers every library uses, shared by
# all the libraries (it depends on no library's own macros).
add_library(taliro_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(taliro_pch PRIVATE Qt6::Core)
target_compile_definitions(taliro_pch PRIVATE ${TALIRO_DEFINITIONS})
set_target_properties(taliro_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(taliro_pch PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QObject>)

# The test programs share two precompiled headers of the Qt headers they use:
# one for tests without widgets, one for those with. Qt Test's own headers stay
# out of them, as Qt Test bakes each test folder's path into its macros.
# Test code is not optimised: it compiles a quarter faster, and the time of a
# test goes to the libraries and the engine it drives.
set(TALIRO_TEST_OPTIONS -O0)
foreach(kind core widgets)
    add_executable(taliro_testpch_${kind} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_compile_definitions(taliro_testpch_${kind} PRIVATE ${TALIRO_DEFINITIONS})
    target_compile_options(taliro_testpch_${kind} PRIVATE ${TALIRO_TEST_OPTIONS})
endforeach()
target_link_libraries(taliro_testpch_core PRIVATE Qt6::Core Qt6::Gui Qt6::Network)
target_precompile_headers(taliro_testpch_core PRIVATE <QtCore/QtCore> <QtNetwork/QtNetwork>)
target_link_libraries(taliro_testpch_widgets PRIVATE Qt6::Core Qt6::Gui Qt6::Network Qt6::Widgets)
target_precompile_headers(taliro_testpch_widgets PRIVATE <QtCore/QtCore> <QtNetwork/QtNetwork> <QtWidgets/QtWidgets>)

# taliro_moc(<target>) runs moc on every header of the target and builds the
# outputs in one file, as the automatic moc step did. moc reads each header
# alone: given the Qt include paths, as the automatic step gives them, it
# followed every Qt header a header includes and took two seconds a header for
# the same output. A header without a meta-object gives an empty output, so a
# header that gains one needs no new configure. The outputs compile in one
# of the target's batches: alone, they read the Qt headers once more.
function(taliro_moc target)
    get_target_property(sources ${target} SOURCES)
    set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    set(outputs)
    set(includes)
    foreach(src ${sources})
        if(NOT src MATCHES "\\.h$")
            continue()
        endif()
        get_filename_component(header ${src} ABSOLUTE)
        file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${header})
        string(REGEX REPLACE "[/.]" "_" name ${name})
        add_custom_command(OUTPUT ${mocdir}/moc_${name}.cpp
            COMMAND Qt6::moc -nn ${header} -o ${mocdir}/moc_${name}.cpp
            DEPENDS ${header} Qt6::moc VERBATIM)
        list(APPEND outputs ${mocdir}/moc_${name}.cpp)
        string(APPEND includes "#include \"moc_${name}.cpp\"\n")
    endforeach()
    if(NOT outputs)
        return()
    endif()
    set(all ${mocdir}/mocs.cpp)
    file(CONFIGURE OUTPUT ${all} CONTENT "// Generated: the moc output of every header of ${target}.\n${includes}")
    set_source_files_properties(${all} PROPERTIES OBJECT_DEPENDS "${outputs}")
    target_sources(${target} PRIVATE ${all})
endfunction()

# taliro_batches(<target> <files>...) compiles the target's files in batches
# of at most 24, as even as they divide. Each batch reads the Qt and standard
# headers and instantiates and compiles their templates once, which was most
# of a file's compile: the core library and two test programs took about half
# the CPU in batches of up to 24 that they took in batches of eight.
function(taliro_batches target)
    set(files ${ARGN})
    list(FILTER files INCLUDE REGEX "\\.cpp$")
    list(LENGTH files count)
    if(count EQUAL 0)
        return()
    endif()
    math(EXPR batches "(${count} + 23) / 24")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
endfunction()

# taliro_library(<name> [DEPS libs...] [SUBDIRS folders...]) builds every .cpp
# of the calling folder and of the named sub-folders into lib<name>.so. Each
# library resolves all its symbols against the libraries below it, so the
# folders form a stack.
function(taliro_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub ${ARG_SUBDIRS})
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} SHARED ${sources})
    # The files of a library so share their file-local names: a clash shows
    # as a redefinition, and the newer file renames its name.
    taliro_batches(${name} ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PUBLIC ${TALIRO_DEFINITIONS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
    target_precompile_headers(${name} REUSE_FROM taliro_pch)
    taliro_moc(${name})
    install(TARGETS ${name} LIBRARY DESTINATION ${TALIRO_INSTALL_LIBDIR})
endfunction()

# Every test class derives from TaliroTestCase, so that an unexpected Qt
# warning fails the test; a test class with its own init() calls the base's.
function(taliro_check_warning_policy src)
    file(READ ${src} text)
    if(NOT text MATCHES "public TaliroTestCase")
        message(SEND_ERROR "${src}: the test class must derive from TaliroTestCase (tests/common/TaliroTestCase.h)")
    elseif(text MATCHES "void init\\(\\)" AND NOT text MATCHES "TaliroTestCase::init\\(\\);")
        message(SEND_ERROR "${src}: the test's init() must call TaliroTestCase::init() first")
    endif()
endfunction()

# A test file registers its test with its folder's program (TALIRO_TEST_MAIN
# and its siblings); a main of its own would clash with the program's.
function(taliro_check_test_main src)
    file(READ ${src} text)
    if(text MATCHES "QTEST_[A-Z_]*MAIN\\(" OR text MATCHES "\nint main\\(")
        message(SEND_ERROR "${src}: a test registers itself with TALIRO_TEST_MAIN, TALIRO_TEST_GUILESS_MAIN, "
            "TALIRO_TEST_APPLESS_MAIN or TALIRO_TEST_REGISTER (tests/common/TestProgram.h), not with QTEST_MAIN or a main()")
    endif()
endfunction()

# taliro_tests(<folder> [LIBS libs...] [WEBENGINE]) builds the tst_*.cpp files
# of tests/<folder> into one program, <folder>_tests, and registers each file
# as the test <folder>_tst_x, run as `<folder>_tests tst_x`, with a private
# HOME, XDG folders, TALIRO_HOME and no session bus. A test's own needs (a
# lock, a program it starts, a library it drives) go on its folder's program
# or its test name in the folder's list.
function(taliro_tests folder)
    cmake_parse_arguments(ARG "WEBENGINE" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    set(program ${folder}_tests)
    add_executable(${program} ${tests})
    # One program a folder, its files compiled in batches: a test's compile
    # went mostly to the Qt and Qt Test templates every test uses, and its
    # link to the same libraries; a batch does both once. The files of a
    # folder so share their file-local names: a clash shows as a redefinition,
    # and the newer file renames its helper.
    taliro_batches(${program} ${tests})
    target_link_libraries(${program} PRIVATE ${ARG_LIBS} taliro_testsupport taliro_testmain Qt6::Test)
    target_compile_definitions(${program} PRIVATE ${TALIRO_DEFINITIONS}
        TALIRO_BINARY_DIR="${CMAKE_BINARY_DIR}" TALIRO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # In a batch each file is an included one, where GCC warns of a test
    # class whose member's type is file-local; a test class lives in its file.
    target_compile_options(${program} PRIVATE ${TALIRO_TEST_OPTIONS} -Wno-subobject-linkage)
    if(folder MATCHES "^(platform|core)$")
        target_precompile_headers(${program} REUSE_FROM taliro_testpch_core)
    else()
        target_precompile_headers(${program} REUSE_FROM taliro_testpch_widgets)
    endif()
    # A test's own file includes its moc output. moc reads that file alone:
    # given the Qt include paths, as the automatic moc step gives them, it
    # followed every Qt header the test includes and took seconds a test for
    # the same output.
    set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${program}_moc)
    file(MAKE_DIRECTORY ${mocdir})
    target_include_directories(${program} PRIVATE ${mocdir})
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        taliro_check_warning_policy(${src})
        taliro_check_test_main(${src})
        add_custom_command(OUTPUT ${mocdir}/${base}.moc
            COMMAND Qt6::moc ${src} -o ${mocdir}/${base}.moc
            DEPENDS ${src} Qt6::moc VERBATIM)
        target_sources(${program} PRIVATE ${mocdir}/${base}.moc)
        set(name ${folder}_${base})
        add_test(NAME ${name} COMMAND ${program} ${base})
        set(home ${CMAKE_BINARY_DIR}/testhome/${name})
        file(MAKE_DIRECTORY ${home}/home ${home}/config ${home}/data ${home}/cache ${home}/runtime ${home}/taliro)
        file(CHMOD ${home}/runtime ${home}/taliro DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
        # No test reaches the desktop's session bus and its secret service: a
        # test that needs one starts its own. No start of the programs waits
        # on the start-up prompt; its own tests show it.
        set(env
            DBUS_SESSION_BUS_ADDRESS=unix:path=${home}/runtime/no-session-bus
            QT_QPA_PLATFORM=offscreen
            QTWEBENGINE_DISABLE_SANDBOX=1
            HOME=${home}/home
            XDG_CONFIG_HOME=${home}/config
            XDG_DATA_HOME=${home}/data
            XDG_CACHE_HOME=${home}/cache
            XDG_RUNTIME_DIR=${home}/runtime
            TALIRO_HOME=${home}/taliro
            TALIRO_BINARY_DIR=${CMAKE_BINARY_DIR}
            TALIRO_NO_STARTUP_PROMPT=1)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
        list(FIND TALIRO_TEST_COSTS ${name} costAt)
        if(costAt GREATER_EQUAL 0)
            math(EXPR costAt "${costAt} + 1")
            list(GET TALIRO_TEST_COSTS ${costAt} cost)
            set_tests_properties(${name} PROPERTIES COST ${cost})
        endif()
        # The web-engine tests carry a label (`ctest -L webengine`). They run
        # beside each other: they spend most of their time waiting on the
        # engine's processes, not on the cores, and each has its own profile
        # under its own HOME.
        if(ARG_WEBENGINE)
            set_tests_properties(${name} PROPERTIES LABELS webengine)
        endif()
    endforeach()
endfunction()
