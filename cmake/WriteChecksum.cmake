# Run as: cmake -DFILE=<file> -DSUM=<sum file> -P WriteChecksum.cmake
# Writes the SHA-256 of the file into the sum file, rewriting it only when the sum changes.
cmake_minimum_required(VERSION 3.25)
file(SHA256 "${FILE}" sum)
set(written "")
if(EXISTS "${SUM}")
    file(READ "${SUM}" written)
endif()
if(NOT written STREQUAL "${sum}\n")
    file(WRITE "${SUM}" "${sum}\n")
else()
    file(TOUCH_NOCREATE "${SUM}")
endif()
