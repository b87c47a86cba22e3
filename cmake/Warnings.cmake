# Warnings for our own code, in one place. Every target of ours calls
# quorvel_warnings() once its sources are all added:
#   quorvel_warnings (<target> [JUCE])
# JUCE: the target links the framework, so it takes the framework's
# recommended warning flags too (they reach the framework's module sources
# compiled into the target; those stay warnings).
# With QUORVEL_WARNINGS_AS_ERRORS (scripts/test turns it on), a warning in one
# of our own sources stops the build; the framework's never does.

option (QUORVEL_WARNINGS_AS_ERRORS "Make warnings in our own sources errors" OFF)

set (QUORVEL_WARNING_FLAGS -Wall -Wextra -Wshadow)

function (quorvel_warnings target)
    cmake_parse_arguments (PARSE_ARGV 1 arg "JUCE" "" "")

    target_compile_options (${target} PRIVATE ${QUORVEL_WARNING_FLAGS})
    if (arg_JUCE)
        target_link_libraries (${target} PRIVATE juce::juce_recommended_warning_flags)
    endif()

    if (NOT QUORVEL_WARNINGS_AS_ERRORS)
        return()
    endif()

    # The target's own sources: the framework's module sources reach it
    # through the libraries it links, never in this list. In the build
    # folder, only what our own build steps generate is ours.
    get_target_property (sources ${target} SOURCES)
    get_target_property (dir ${target} SOURCE_DIR)
    set (ours "")
    foreach (source IN LISTS sources)
        if (NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
            continue()
        endif()
        cmake_path (ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE path)
        cmake_path (IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_tree)
        cmake_path (IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
        set (is_ours ${in_tree})
        if (in_build)
            get_property (is_ours SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY GENERATED)
        endif()
        if (is_ours)
            list (APPEND ours "${path}")
        endif()
    endforeach()

    # A source in two targets is marked once.
    foreach (source IN LISTS ours)
        get_property (options SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
        if (NOT "-Werror" IN_LIST options)
            set_property (SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
        endif()
    endforeach()
endfunction()
