# The framework's VST3 wrapper (JUCE 7.0.5) appends a private-data trailer to
# every saved state and reads it back without checking its size against the
# block: one damaged byte in a project file crashes or freezes the host. The
# VST3 plug-in is built from a patched copy of that one wrapper source, made
# here in the build folder; the installed framework stays untouched. Drop this
# file and its include once the framework checks the trailer itself.

find_program (QUORVEL_PATCH_PROGRAM patch REQUIRED)

get_target_property (_quorvelJuceModules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set (_quorvelWrapperDir "${_quorvelJuceModules}/juce_audio_plugin_client/VST3")
set (_quorvelWrapperSource "${_quorvelWrapperDir}/juce_VST3_Wrapper.cpp")
set (_quorvelWrapperPatch "${CMAKE_CURRENT_LIST_DIR}/vst3-wrapper-trailer.patch")
set (_quorvelPatchedDir "${CMAKE_BINARY_DIR}/juce-vst3-wrapper/VST3")
set (_quorvelPatchedSource "${_quorvelPatchedDir}/juce_VST3_Wrapper.cpp")

set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_quorvelWrapperSource}" "${_quorvelWrapperPatch}")

# The source has CR LF line ends; the patch is plain text.
file (READ "${_quorvelWrapperSource}" _quorvelText)
string (REPLACE "\r\n" "\n" _quorvelText "${_quorvelText}")
file (WRITE "${_quorvelPatchedDir}/original.cpp" "${_quorvelText}")

execute_process (
    COMMAND "${QUORVEL_PATCH_PROGRAM}" --quiet --fuzz=0 --no-backup-if-mismatch --reject-file=-
            -i "${_quorvelWrapperPatch}" -o "${_quorvelPatchedDir}/patched.cpp" "${_quorvelPatchedDir}/original.cpp"
    RESULT_VARIABLE _quorvelPatchResult
    OUTPUT_VARIABLE _quorvelPatchOutput
    ERROR_VARIABLE _quorvelPatchOutput)

if (NOT _quorvelPatchResult EQUAL 0)
    message (FATAL_ERROR "The VST3 wrapper patch does not apply to ${_quorvelWrapperSource}: "
                         "check whether the framework still needs it.\n${_quorvelPatchOutput}")
endif()

# Only a changed copy is rewritten, so a reconfigure does not rebuild the wrapper.
file (COPY_FILE "${_quorvelPatchedDir}/patched.cpp" "${_quorvelPatchedSource}" ONLY_IF_DIFFERENT)

# The wrapper's target compiles the copy in place of the framework's
# juce_audio_plugin_client_VST3.cpp, which only includes the original.
get_target_property (_quorvelWrapperSources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list (FIND _quorvelWrapperSources "${_quorvelJuceModules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
      _quorvelWrapperIndex)

if (_quorvelWrapperIndex EQUAL -1)
    message (FATAL_ERROR "The framework's VST3 wrapper target no longer lists juce_audio_plugin_client_VST3.cpp")
endif()

list (REMOVE_AT _quorvelWrapperSources ${_quorvelWrapperIndex})
list (APPEND _quorvelWrapperSources "${_quorvelPatchedSource}")
set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${_quorvelWrapperSources})

# The copy's "../utility/..." includes resolve against the original's folder.
set_source_files_properties ("${_quorvelPatchedSource}" PROPERTIES INCLUDE_DIRECTORIES "${_quorvelWrapperDir}")
