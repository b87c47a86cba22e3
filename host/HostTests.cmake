# The host program's checks, run by CTest (included by CMakeLists.txt).
set (_host_work ${CMAKE_BINARY_DIR}/host-cli-tests)
file (MAKE_DIRECTORY ${_host_work})

add_test (NAME QuorvelHost.Describe COMMAND quorvel-host describe)
set_tests_properties (QuorvelHost.Describe PROPERTIES
    PASS_REGULAR_EXPRESSION "Components: 2\n  mono -> mono\n  stereo -> stereo\n"
    FAIL_REGULAR_EXPRESSION "Effect: [^\n]*,")

add_test (NAME QuorvelHost.DescribeIdentity COMMAND quorvel-host describe)
set_tests_properties (QuorvelHost.DescribeIdentity PROPERTIES
    PASS_REGULAR_EXPRESSION "Version: 3\\.0\\.0 \\(0x00030000\\)\nCategory: 2 \\(dynamics\\)\nManufacturer code: Tkqx 0x546b7178\nProduct code: Qrvl 0x5172766c\n")

add_test (NAME QuorvelHost.GenerateToneBurst
          COMMAND quorvel-host generate ${_host_work}/burst.wav --rate 48000 --channels 2 --seconds 2)
set_tests_properties (QuorvelHost.GenerateToneBurst PROPERTIES FIXTURES_SETUP quorvel_host_burst)

add_test (NAME QuorvelHost.Render
          COMMAND quorvel-host render ${_host_work}/burst.wav ${_host_work}/rendered.wav
                  --block 512 --state-out ${_host_work}/state.bin --meter-trace ${_host_work}/meter.csv)
set_tests_properties (QuorvelHost.Render PROPERTIES
    FIXTURES_REQUIRED quorvel_host_burst FIXTURES_SETUP quorvel_host_state
    PASS_REGULAR_EXPRESSION "Rendered 96000 samples, 2 channel\\(s\\) at 48000 Hz in 188 blocks of 512 \\(0 bypassed\\)\nLatency: 32 samples\n")

# A longer block than the host prepared with, bypass in the middle, and the
# state saved by the previous render read back in.
add_test (NAME QuorvelHost.RenderBypassAndState
          COMMAND quorvel-host render ${_host_work}/burst.wav ${_host_work}/rendered-bypass.wav
                  --block 2048 --bypass-blocks 10:20 --state-in ${_host_work}/state.bin)
set_tests_properties (QuorvelHost.RenderBypassAndState PROPERTIES
    FIXTURES_REQUIRED "quorvel_host_burst;quorvel_host_state"
    PASS_REGULAR_EXPRESSION "in 47 blocks of 2048 \\(10 bypassed\\)\nLatency: 32 samples\n")

add_test (NAME QuorvelHost.RefusesWideInput COMMAND quorvel-host run --channels 10 --seconds 0.1)
set_tests_properties (QuorvelHost.RefusesWideInput PROPERTIES
    PASS_REGULAR_EXPRESSION "Render failed: the plug-in accepts mono or stereo, not 10 channels")

# No files, mono, with settings by raw value and by value text and a
# bypassed stretch; the summary ends with the level table.
add_test (NAME QuorvelHost.RunInMemory
          COMMAND quorvel-host run --channels 1 --seconds 1 --set PeakRedc=1 --set-text Mode=Limit --bypass-blocks 5:10)
set_tests_properties (QuorvelHost.RunInMemory PROPERTIES
    PASS_REGULAR_EXPRESSION "Rendered 48000 samples, 1 channel\\(s\\) at 48000 Hz in 47 blocks of 1024 \\(5 bypassed\\)\nLatency: 32 samples\n.*Levels \\(RMS over all channels")

add_test (NAME QuorvelHost.RefusesUnknownParameter COMMAND quorvel-host run --seconds 0.1 --set Volume=1)
set_tests_properties (QuorvelHost.RefusesUnknownParameter PROPERTIES
    PASS_REGULAR_EXPRESSION "^quorvel-host: --set Volume=1: no parameter Volume \\(the host parameters are Power, Gain, PeakRedc, Mode, VULevel and MasterBypass\\)\n$")

# A value typed as the host shows it; a raw value out of its range.
add_test (NAME QuorvelHost.TakesTheDisplayedValue
          COMMAND quorvel-host run --seconds 0.1 --set-text PeakRedc=7.00 --set-text Mode=Limit)
set_tests_properties (QuorvelHost.TakesTheDisplayedValue PROPERTIES
    PASS_REGULAR_EXPRESSION "^Rendered 4800 samples, 2 channel\\(s\\) at 48000 Hz in 5 blocks of 1024 \\(0 bypassed\\)\n")

add_test (NAME QuorvelHost.RefusesARawValueOutOfRange COMMAND quorvel-host run --seconds 0.1 --set PeakRedc=7.00)
set_tests_properties (QuorvelHost.RefusesARawValueOutOfRange PROPERTIES
    PASS_REGULAR_EXPRESSION "^quorvel-host: --set PeakRedc=7.00: PeakRedc takes a raw value from 0 to 1, not '7.00'; for a value text use --set-text PeakRedc=7.00\n$")

# Options are read strictly, and a folder is never replaced by the output.
add_test (NAME QuorvelHost.RefusesAZeroRate COMMAND quorvel-host run --rate 0)
set_tests_properties (QuorvelHost.RefusesAZeroRate PROPERTIES
    PASS_REGULAR_EXPRESSION "^quorvel-host: --rate takes a whole number of Hz from 1 to 768000, not '0'\n$")

add_test (NAME QuorvelHost.RefusesAFolderAsOutput
          COMMAND quorvel-host render ${_host_work}/burst.wav ${_host_work})
set_tests_properties (QuorvelHost.RefusesAFolderAsOutput PROPERTIES
    FIXTURES_REQUIRED quorvel_host_burst
    PASS_REGULAR_EXPRESSION "^Render failed: cannot write the WAV file [^\n]*: it is a folder\n$")
