# Shared compile flags for every target of the project.
add_library(cellarix_flags INTERFACE)
target_compile_options(cellarix_flags INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(cellarix_flags INTERFACE QT_NO_KEYWORDS)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in
    ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
target_include_directories(cellarix_flags INTERFACE ${PROJECT_BINARY_DIR}/generated)
if(CELLARIX_WARNINGS_AS_ERRORS)
    target_compile_options(cellarix_flags INTERFACE -Werror)
endif()
# CELLARIX_SANITIZE: ON or "address" builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# "thread" with ThreadSanitizer (the two cannot share one build).
if(CELLARIX_SANITIZE STREQUAL "thread")
    target_compile_options(cellarix_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(cellarix_flags INTERFACE -fsanitize=thread)
elseif(CELLARIX_SANITIZE)
    target_compile_options(cellarix_flags INTERFACE -fsanitize=address,undefined
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(cellarix_flags INTERFACE -fsanitize=address,undefined)
endif()
# CELLARIX_FUZZ: every library gets libFuzzer's coverage hooks and the address and undefined
# behaviour sanitizers; the targets under fuzz/ link libFuzzer itself. Needs clang.
if(CELLARIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "CELLARIX_FUZZ needs clang (configure with CXX=clang++-14)")
    endif()
    target_compile_options(cellarix_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
    target_link_options(cellarix_flags INTERFACE -fsanitize=address,undefined)
endif()

# cellarix_library(NAME [QML_TYPES] DEPS...) builds the static library of one src/ folder from
# the sources found there, so that a new class only needs its files. QML_TYPES: the views
# register some of its classes as foreign QML types; their moc metatypes then reach the QML
# module that links the library, whose type registration and qmltypes (what qmllint reads)
# describe them in full.
function(cellarix_library name)
    cmake_parse_arguments(ARG "QML_TYPES" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC cellarix_flags ${ARG_DEPS})
        if(ARG_QML_TYPES)
            qt_extract_metatypes(${name})
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE cellarix_flags ${ARG_DEPS})
    endif()
endfunction()

# cellarix_add_test(NAME name COMMAND ... [WORKING_DIRECTORY dir]) registers a CTest test that
# runs in fresh private HOME and XDG folders (tests/support/run-in-private-home), so that no test
# reads the developer's settings or writes into their home folder. A target as the command is
# named $<TARGET_FILE:target>: the command is the wrapper's argument.
function(cellarix_add_test)
    cmake_parse_arguments(ARG "" "NAME;WORKING_DIRECTORY" "COMMAND" ${ARGN})
    set(directory)
    if(ARG_WORKING_DIRECTORY)
        set(directory WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    endif()
    add_test(NAME ${ARG_NAME}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-in-private-home ${ARG_COMMAND}
        ${directory})
endfunction()

# cellarix_tests(FOLDER LIBS...) registers every *Test.cpp of a tests/ folder as its own
# Qt Test executable and CTest test, run headless.
function(cellarix_tests)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
    # The folder's helpers are compiled once and linked into each of its tests.
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(folder_support)
    if(support)
        set(folder_support cellarix_${folder}_testsupport)
        add_library(${folder_support} STATIC ${support})
        target_include_directories(${folder_support} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
            ${CMAKE_CURRENT_SOURCE_DIR}/support)
        target_link_libraries(${folder_support} PUBLIC ${ARG_LIBS} cellarix_testsupport Qt6::Test)
    endif()
    foreach(test_source IN LISTS tests)
        get_filename_component(test_name ${test_source} NAME_WE)
        add_executable(${test_name} ${test_source})
        target_link_libraries(${test_name} PRIVATE ${folder_support} ${ARG_LIBS}
            cellarix_testsupport Qt6::Test)
        target_include_directories(${test_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
            ${CMAKE_CURRENT_SOURCE_DIR}/support)
        cellarix_add_test(NAME ${test_name} COMMAND $<TARGET_FILE:${test_name}>)
        set_tests_properties(${test_name} PROPERTIES
            LABELS "${ARG_LABELS}"
            TIMEOUT 300
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;LC_ALL=C.UTF-8;CELLARIX_FAKEBREW_DIR=${PROJECT_SOURCE_DIR}/tests/fakebrew;CELLARIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    endforeach()
endfunction()
