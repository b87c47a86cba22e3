# Mends the LV2 bundle written by the framework's manifest generator so that
# it says what hosts need and validates against the LV2 schemas:
#  - the plug-in is filed under lv2:CompressorPlugin;
#  - maintainer and release belong to a doap:Project (lv2:project), the
#    e-mail is a mailto: URI instead of a path inside the bundle;
#  - the meter "Gain Reduction" is an output: readable, not writable;
#  - lv2:portProperty is a port's property, not a parameter's (the choice
#    labels stay as scale points);
#  - each scale point stands at its value in the parameter's own range, the
#    unit of the values the plug-in sends and takes (the generator writes
#    them normalised);
#  - the UI declares only real features and extension data;
#  - the preset key "Program" is a defined, labelled property.
# Run after every link with -DTTL=<bundle>/dsp.ttl; safe to run twice.

if (NOT EXISTS "${TTL}")
    message (FATAL_ERROR "no ${TTL}")
endif()
get_filename_component (bundle "${TTL}" DIRECTORY)

function (must_contain text what file)
    string (FIND "${text}" "${what}" at)
    if (at LESS 0)
        message (FATAL_ERROR "${file}: expected \"${what}\"; the generator's output changed")
    endif()
endfunction()

# dsp.ttl -------------------------------------------------------------------
file (READ "${TTL}" text)

if (NOT text MATCHES "lv2:CompressorPlugin")
    must_contain ("${text}" "\ta lv2:Plugin ;" dsp.ttl)
    string (REPLACE "\ta lv2:Plugin ;" "\ta lv2:Plugin , lv2:CompressorPlugin ;" text "${text}")
endif()

if (NOT text MATCHES "lv2:project")
    string (FIND "${text}" "\tdoap:maintainer [" begin)
    string (FIND "${text}" "\tlv2:optionalFeature" end)
    if (begin LESS 0 OR end LESS begin)
        message (FATAL_ERROR "dsp.ttl: no maintainer block; the generator's output changed")
    endif()
    math (EXPR length "${end} - ${begin}")
    string (SUBSTRING "${text}" ${begin} ${length} about)
    string (REPLACE "${about}" "" text "${text}")
    string (REGEX REPLACE "foaf:mbox <([^:>]+)>" "foaf:mbox <mailto:\\1>" about "${about}")
    string (REGEX REPLACE " ;\n$" " .\n" about "${about}")
    string (SUBSTRING "${text}" 0 ${begin} head)
    string (SUBSTRING "${text}" ${begin} -1 tail)
    string (CONCAT text "${head}" "\tlv2:project plug:project ;\n" "${tail}"
            "\nplug:project\n\ta doap:Project ;\n\tdoap:name \"Quorvel\" ;\n" "${about}")
endif()

string (REPLACE "\tpatch:writable\n\t\tplug:Gain_20Reduction ,\n" "\tpatch:writable\n" text "${text}")
string (REPLACE "\tlv2:portProperty lv2:enumeration ;\n" "" text "${text}")

# The k-th of n scale points is choice k: minimum + k (maximum - minimum) / (n - 1).
# Worked from its position, so a second run writes the same values.
function (place_scale_points block out)
    string (REGEX MATCH "\tlv2:minimum ([^ ;\t\n]+)" ignored "${block}")
    set (low "${CMAKE_MATCH_1}")
    string (REGEX MATCH "\tlv2:maximum ([^ ;\t\n]+)" ignored "${block}")
    set (high "${CMAKE_MATCH_1}")
    string (REGEX MATCHALL "rdf:value [^ ;]+" points "${block}")
    list (LENGTH points count)

    if (NOT low MATCHES "^-?[0-9]+$" OR NOT high MATCHES "^-?[0-9]+$" OR count LESS 2)
        message (FATAL_ERROR "dsp.ttl: scale points without a whole-number range; the generator's output changed")
    endif()

    math (EXPR span "${high} - ${low}")
    math (EXPR steps "${count} - 1")
    math (EXPR rest "${span} % ${steps}")
    if (NOT rest EQUAL 0)
        message (FATAL_ERROR "dsp.ttl: ${count} scale points do not divide the range ${low} to ${high}")
    endif()

    set (placed "")
    set (remaining "${block}")
    foreach (k RANGE ${steps})
        string (FIND "${remaining}" "rdf:value " at)
        string (SUBSTRING "${remaining}" 0 ${at} head)
        string (SUBSTRING "${remaining}" ${at} -1 remaining)
        string (FIND "${remaining}" " ;" end)
        string (SUBSTRING "${remaining}" ${end} -1 remaining)
        math (EXPR value "${low} + ${k} * ${span} / ${steps}")
        string (APPEND placed "${head}rdf:value ${value}")
    endforeach()

    string (APPEND placed "${remaining}")
    set (${out} "${placed}" PARENT_SCOPE)
endfunction()

string (REGEX MATCHALL "plug:[A-Za-z0-9_]+\n\ta lv2:Parameter" parameters "${text}")
foreach (parameter ${parameters})
    string (FIND "${text}" "${parameter}" begin)
    string (SUBSTRING "${text}" ${begin} -1 tail)
    string (FIND "${tail}" " .\n" length)
    string (SUBSTRING "${tail}" 0 ${length} block)

    if (block MATCHES "lv2:scalePoint")
        place_scale_points ("${block}" placed)
        string (SUBSTRING "${text}" 0 ${begin} head)
        string (SUBSTRING "${tail}" ${length} -1 tail)
        string (CONCAT text "${head}" "${placed}" "${tail}")
    endif()
endforeach()

file (WRITE "${TTL}" "${text}")

# ui.ttl --------------------------------------------------------------------
set (ui "${bundle}/ui.ttl")
if (EXISTS "${ui}")
    file (READ "${ui}" text)
    # ui:noUserResize is a feature; opts:interface is extension data.
    string (REPLACE "\t\topts:interface ,\n\t\tui:noUserResize ,\n" "\t\topts:interface ,\n" text "${text}")
    string (REPLACE "\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;"
                    "\t\tui:noUserResize ,\n\t\topts:options ;" text "${text}")
    file (WRITE "${ui}" "${text}")
endif()

# manifest.ttl --------------------------------------------------------------
set (manifest "${bundle}/manifest.ttl")
file (READ "${manifest}" text)
string (REGEX MATCH "<([^>]+)>\n\ta lv2:Plugin" subject "${text}")
set (uri "${CMAKE_MATCH_1}")
if (uri STREQUAL "")
    message (FATAL_ERROR "manifest.ttl: no plug-in subject; the generator's output changed")
endif()
if (text MATCHES ":Program>" AND NOT text MATCHES "rdfs:label \"Program\"")
    string (APPEND text "\n<${uri}:Program>\n"
            "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
            "\trdfs:label \"Program\" ;\n"
            "\trdfs:comment \"Index of the factory preset.\" ;\n"
            "\trdfs:range xsd:int .\n")
endif()
file (WRITE "${manifest}" "${text}")
