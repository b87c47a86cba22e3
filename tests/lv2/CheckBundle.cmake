# One check of the built LV2 bundle (run by CTest, see CMakeLists.txt).

function (expect_in text what)
    string (FIND "${text}" "${what}" at)
    if (at LESS 0)
        message (SEND_ERROR "missing: ${what}")
    endif()
endfunction()

file (GLOB bundle_ttl "${BUNDLE}/*.ttl")
if (NOT bundle_ttl)
    message (FATAL_ERROR "no Turtle files in ${BUNDLE}")
endif()

if (CHECK STREQUAL "turtle")
    # Every file against the whole LV2 vocabulary, as lv2_validate does
    # (SCHEMAS holds links to the specification bundles).
    file (GLOB_RECURSE schema_ttl FOLLOW_SYMLINKS "${SCHEMAS}/*.ttl")
    if (NOT schema_ttl)
        message (FATAL_ERROR "no LV2 specifications in ${SCHEMAS}")
    endif()
    execute_process (COMMAND ${SORD_VALIDATE} ${schema_ttl} ${bundle_ttl}
                     RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message ("${out}${err}")
    if (NOT rc EQUAL 0 OR "${out}${err}" MATCHES "error:|warning:")
        message (FATAL_ERROR "sord_validate found problems in ${BUNDLE}")
    endif()

    file (READ "${BUNDLE}/dsp.ttl" dsp)
    expect_in ("${dsp}" "doap:revision \"3.0.0\"")

elseif (CHECK STREQUAL "lv2info")
    # Only this bundle and the LV2 specifications: an installed copy in ~/.lv2
    # must not stand in for the built one.
    get_filename_component (parent "${BUNDLE}" DIRECTORY)
    set (ENV{LV2_PATH} "${parent}:${SCHEMAS}")
    execute_process (COMMAND ${LV2INFO} ${URI}
                     RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message ("${out}${err}")
    if (NOT rc EQUAL 0)
        message (FATAL_ERROR "lv2info does not know ${URI}")
    endif()

    expect_in ("${out}" "${URI}\n")
    expect_in ("${out}" "Name:              Quorvel\n")
    expect_in ("${out}" "Class:             Compressor Plugin\n")
    expect_in ("${out}" "Author:            Tarnwick Audio\n")
    expect_in ("${out}" "Author Email:      mailto:support@tarnwickaudio.com\n")
    expect_in ("${out}" "Author Homepage:   https://www.tarnwickaudio.com\n")
    expect_in ("${out}" "Has latency:       yes")
    expect_in ("${out}" "Symbol:      audio_in_1\n")
    expect_in ("${out}" "Symbol:      audio_out_2\n")
    foreach (preset Default Bassdrum Snare Toms Voice GentleCompression Squished)
        expect_in ("${out}" " ${preset}\n")
    endforeach()
else()
    message (FATAL_ERROR "unknown check ${CHECK}")
endif()
