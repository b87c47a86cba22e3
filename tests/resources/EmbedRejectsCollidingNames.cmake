# Two names with one hash ("Aa" and "BB" both give 2112) must stop the build:
# the lookup's switch could not tell them apart.
#   cmake -DEMBED=<quorvel_embed> -DWORK=<scratch dir> -P EmbedRejectsCollidingNames.cmake
file (REMOVE_RECURSE ${WORK})
file (MAKE_DIRECTORY ${WORK}/in ${WORK}/out)
file (WRITE ${WORK}/in/Aa "first")
file (WRITE ${WORK}/in/BB "second")

execute_process (COMMAND ${EMBED} --namespace Clash --out ${WORK}/out ${WORK}/in/Aa ${WORK}/in/BB
                 RESULT_VARIABLE result ERROR_VARIABLE errors)

if (result EQUAL 0)
    message (FATAL_ERROR "the embedder accepted two names with the same hash")
endif()
if (NOT errors MATCHES "same hash")
    message (FATAL_ERROR "unexpected failure: ${errors}")
endif()

# Distinct names still embed.
file (REMOVE ${WORK}/in/BB)
file (WRITE ${WORK}/in/Ab "second")
execute_process (COMMAND ${EMBED} --namespace Clash --out ${WORK}/out ${WORK}/in/Aa ${WORK}/in/Ab
                 RESULT_VARIABLE result ERROR_VARIABLE errors)
if (NOT result EQUAL 0 OR NOT EXISTS ${WORK}/out/Clash_Aa.cpp)
    message (FATAL_ERROR "the embedder failed on distinct names: ${errors}")
endif()
