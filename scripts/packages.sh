# The Debian packages scripts/setup installs, by what needs them; sourced by scripts/setup and
# scripts/without-window.

# What the arena, the checker, the other tools that draw nothing, the benchmarks and the tests
# that open no window need to build and run: all a cluster node needs (scripts/setup --arena).
# The build's configuration finds GoogleTest and Google Benchmark too, so they are here.
ARENA_PACKAGES=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libglm-dev libboost-dev libboost-regex-dev libtweeny-dev
  fonts-dejavu-core fonts-nanum ccache dpkg-dev openmpi-bin libopenmpi-dev libnlopt-dev libnlopt-cxx-dev
  zlib1g-dev)
# The window's development packages: GLFW (raylib is built on it), ImGui, X11 and GL.
WINDOW_PACKAGES=(libglfw3-dev libimgui-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev
  libgl-dev)
# A screen for the game where there is none (scripts/run starts it under Xvfb).
SCREEN_PACKAGES=(xvfb xauth libgl1-mesa-dri)
# What only the tests and the hardening scripts use (--tests): driving and reading the window,
# the fuzz targets' clang, libc++ and GoogleTest's sources for the draws' test under clang's
# library, the comparison page's browser, and a one-node Slurm cluster (its daemons, munge, and
# the PMIx plugin through which srun starts Open MPI ranks).
TEST_PACKAGES=(imagemagick x11-utils xdotool tesseract-ocr tesseract-ocr-eng clang libclang-rt-14-dev
  libc++-14-dev libc++abi-14-dev googletest
  chromium slurmctld slurmd slurm-client slurm-wlm-basic-plugins munge)
