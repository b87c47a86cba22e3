# Two of the framework's plug-in wrappers (JUCE 7.0.5) trust sizes read from a
# saved state, so one damaged byte in a project file crashes or freezes the
# host. Each is built from a patched copy of its one wrapper source, made here
# in the build folder; the installed framework stays untouched. Drop a call
# below (and its patch) once the framework mends that wrapper itself.

find_program (QUORVEL_PATCH_PROGRAM patch REQUIRED)

# quorvel_patch_wrapper (<format> <source> <patch>)
# Compiles the framework's <format> wrapper from a copy of <source> (relative
# to juce_audio_plugin_client) with <patch> (relative to this folder) applied.
# Configuring fails when the patch no longer applies.
function (quorvel_patch_wrapper format source patch)
    get_target_property (juceModules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set (clientDir "${juceModules}/juce_audio_plugin_client")
    set (wrapperSource "${clientDir}/${source}")
    get_filename_component (wrapperDir "${wrapperSource}" DIRECTORY)
    get_filename_component (sourceName "${source}" NAME)
    get_filename_component (sourceFolder "${source}" DIRECTORY)
    set (patchFile "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${patch}")
    string (TOLOWER "${format}" formatName)
    set (patchedDir "${CMAKE_BINARY_DIR}/juce-${formatName}-wrapper/${sourceFolder}")
    set (patchedSource "${patchedDir}/${sourceName}")

    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapperSource}" "${patchFile}")

    # The sources have CR LF line ends; the patches are plain text.
    file (READ "${wrapperSource}" text)
    string (REPLACE "\r\n" "\n" text "${text}")
    file (WRITE "${patchedDir}/original.cpp" "${text}")

    execute_process (
        COMMAND "${QUORVEL_PATCH_PROGRAM}" --quiet --fuzz=0 --no-backup-if-mismatch --reject-file=-
                -i "${patchFile}" -o "${patchedDir}/patched.cpp" "${patchedDir}/original.cpp"
        RESULT_VARIABLE patchResult
        OUTPUT_VARIABLE patchOutput
        ERROR_VARIABLE patchOutput)

    if (NOT patchResult EQUAL 0)
        message (FATAL_ERROR "The ${format} wrapper patch ${patch} does not apply to ${wrapperSource}: "
                             "check whether the framework still needs it.\n${patchOutput}")
    endif()

    # Only a changed copy is rewritten, so a reconfigure does not rebuild the wrapper.
    file (COPY_FILE "${patchedDir}/patched.cpp" "${patchedSource}" ONLY_IF_DIFFERENT)

    # The wrapper's target compiles the copy in place of the framework's
    # juce_audio_plugin_client_<format>.cpp, which only includes the original.
    set (wrapperTarget juce_audio_plugin_client_${format})
    set (includingSource "${clientDir}/juce_audio_plugin_client_${format}.cpp")
    get_target_property (wrapperSources ${wrapperTarget} INTERFACE_SOURCES)
    list (FIND wrapperSources "${includingSource}" wrapperIndex)

    if (wrapperIndex EQUAL -1)
        message (FATAL_ERROR "The framework's ${format} wrapper target no longer lists juce_audio_plugin_client_${format}.cpp")
    endif()

    list (REMOVE_AT wrapperSources ${wrapperIndex})
    list (APPEND wrapperSources "${patchedSource}")
    set_property (TARGET ${wrapperTarget} PROPERTY INTERFACE_SOURCES ${wrapperSources})

    # The copy's relative includes resolve against the original's folder.
    set_source_files_properties ("${patchedSource}" PROPERTIES INCLUDE_DIRECTORIES "${wrapperDir}")
endfunction()

# The VST3 private-data trailer: its size is not checked against the block.
quorvel_patch_wrapper (VST3 VST3/juce_VST3_Wrapper.cpp vst3-wrapper-trailer.patch)

# The LV2 state text: the byte count before its "." is not checked.
quorvel_patch_wrapper (LV2 LV2/juce_LV2_Client.cpp lv2-client-state.patch)
