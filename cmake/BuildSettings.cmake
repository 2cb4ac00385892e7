# What every target of the project is built with, the facts writer's stand-alone build
# (tests/facts) included: the language, the oldest Qt, the warnings and exact arithmetic.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The oldest Qt the project builds with (Debian 12's); the tests keep API deprecated by it
# out of view.
set(RINGCORE_QT_MINIMUM 6.4)

add_library(ringcore_warnings INTERFACE)
if(MSVC)
  target_compile_options(ringcore_warnings INTERFACE /W4 /utf-8)
else()
  target_compile_options(ringcore_warnings INTERFACE -Wall -Wextra -pedantic)
endif()

# Results must be bit-exact: every product and quotient is rounded on its own, so no
# contraction into fused multiply-add and no value-changing optimisation. The engine
# links this PUBLIC, because its headers hold inline arithmetic that every consumer
# compiles itself.
add_library(ringcore_exact_arithmetic INTERFACE)
if(MSVC)
  target_compile_options(ringcore_exact_arithmetic INTERFACE /fp:precise)
else()
  target_compile_options(ringcore_exact_arithmetic INTERFACE -ffp-contract=off)
endif()
