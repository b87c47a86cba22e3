# Shared by the build and test scripts.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# How many compile and test jobs to run at once (QUORVEL_JOBS on a shared machine).
jobs="${QUORVEL_JOBS:-$(nproc)}"

# Configures a build folder from one of the configurations in
# CMakePresets.json (plugin, release, asan, tsan), in its own folder:
#   configure_preset NAME [extra cmake args...]
configure_preset()
{
    local preset="$1"; shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" --preset "$preset" "${launcher[@]}" "$@"
}

# The release configuration, in any folder:
#   configure BUILD-DIR [extra cmake args...]
configure()
{
    local dir="$1"; shift
    configure_preset release -B "$dir" "$@"
}

# Our C++ sources, as paths relative to the checkout: the committed files, or,
# outside a git checkout, everything but the build folders. (Nothing
# third-party or generated is committed; the resource sources are generated
# in the build folder.)
cpp_sources()
{
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files -- '*.cpp' '*.h'
    else
        (cd "$root" && find . -path './build*' -prune -o -path ./.git -prune -o \
            -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
    fi
}

# Commands run in process groups of their own, so that whatever they leave
# behind can be ended, and nothing else: the framework forks a helper to read
# the desktop theme when a window system starts, and under AddressSanitizer
# such a child can hang on the allocator lock it inherited, after its test
# has passed.
#   start_grouped COMMAND [args...]   runs it in the background; its pid (and
#                                     group id) is left in $started
#   finish_group PID                  waits for it, then ends what is left of
#                                     its group; returns its status
#   run_grouped COMMAND [args...]     the two together
#   end_started_groups                ends every group still running (on exit)
started_groups=()
started=""

start_grouped()
{
    set -m
    "$@" &
    started=$!
    set +m
    started_groups+=("$started")
}

finish_group()
{
    local status=0 kept=() g
    wait "$1" || status=$?
    kill -KILL -- "-$1" 2>/dev/null || true
    for g in "${started_groups[@]}"; do
        [ "$g" = "$1" ] || kept+=("$g")
    done
    started_groups=("${kept[@]+"${kept[@]}"}")
    return "$status"
}

run_grouped()
{
    start_grouped "$@"
    finish_group "$started"
}

end_started_groups()
{
    local g
    for g in "${started_groups[@]+"${started_groups[@]}"}"; do
        kill -KILL -- "-$g" 2>/dev/null || true
    done
    started_groups=()
}
