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
    # (SCHEMAS holds links to LV2's vocabulary bundles only: plug-ins
    # installed beside them are no schema, and their mistakes not ours).
    file (GLOB_RECURSE schema_ttl FOLLOW_SYMLINKS "${SCHEMAS}/*.ttl")
    if (NOT schema_ttl)
        message (FATAL_ERROR "no LV2 vocabulary bundles in ${SCHEMAS}")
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
    # Only this bundle and LV2's vocabulary bundles: an installed copy in ~/.lv2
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
elseif (CHECK STREQUAL "scalepoints")
    # The choice labels as an RDF reader gets them: each scale point at its
    # value in the parameter's own range, the unit the plug-in's messages use.
    execute_process (COMMAND ${SORDI} -i turtle -o ntriples "${BUNDLE}/dsp.ttl" "file://${BUNDLE}/"
                     RESULT_VARIABLE rc OUTPUT_VARIABLE triples ERROR_VARIABLE err)
    if (NOT rc EQUAL 0)
        message (FATAL_ERROR "sordi cannot read dsp.ttl: ${err}")
    endif()

    set (lv2 "http://lv2plug.in/ns/lv2core#")
    set (label "http://www.w3.org/2000/01/rdf-schema#label")
    set (value "http://www.w3.org/1999/02/22-rdf-syntax-ns#value")

    # parameter, minimum, maximum, then label=value for every point.
    set (tables
        "Power|0|1|Off=0|On=1"
        "Mode|0|1|Compress=0|Limit=1"
        "VULevel|0|2|Output=0|GainRed=1|Input=2")

    foreach (row ${tables})
        string (REPLACE "|" ";" row "${row}")
        list (POP_FRONT row parameter low high)
        set (subject "<${URI}:${parameter}>")

        foreach (bound minimum maximum)
            set (expected "${low}")
            if (bound STREQUAL "maximum")
                set (expected "${high}")
            endif()
            string (REGEX MATCH "${subject} <${lv2}${bound}> \"([^\"]+)\"" ignored "${triples}")
            if (NOT CMAKE_MATCH_1 STREQUAL expected)
                message (SEND_ERROR "${parameter}: ${bound} \"${CMAKE_MATCH_1}\", expected ${expected}")
            endif()
        endforeach()

        string (REGEX MATCHALL "${subject} <${lv2}scalePoint> _:[A-Za-z0-9]+" links "${triples}")
        list (LENGTH links found)
        list (LENGTH row wanted)
        if (NOT found EQUAL wanted)
            message (SEND_ERROR "${parameter}: ${found} scale points, expected ${wanted}")
        endif()

        foreach (point ${row})
            string (REPLACE "=" ";" point "${point}")
            list (GET point 0 name)
            list (GET point 1 expected)
            set (seen "")

            foreach (link ${links})
                string (REGEX MATCH "_:[A-Za-z0-9]+$" node "${link}")
                if (triples MATCHES "${node} <${label}> \"${name}\" \\.")
                    string (REGEX MATCH "${node} <${value}> \"([^\"]+)\"" ignored "${triples}")
                    set (seen "${CMAKE_MATCH_1}")
                endif()
            endforeach()

            if (NOT seen STREQUAL expected)
                message (SEND_ERROR "${parameter}: \"${name}\" at \"${seen}\", expected ${expected}")
            endif()
        endforeach()
    endforeach()
else()
    message (FATAL_ERROR "unknown check ${CHECK}")
endif()
