# Run as: cmake -DFILE=<file> -P WriteChecksum.cmake
# Writes <file>.sum with the SHA-256 of the file, rewriting it only when the sum changes.
cmake_minimum_required(VERSION 3.25)
file(SHA256 "${FILE}" sum)
set(written "")
if(EXISTS "${FILE}.sum")
    file(READ "${FILE}.sum" written)
endif()
if(NOT written STREQUAL "${sum}\n")
    file(WRITE "${FILE}.sum" "${sum}\n")
else()
    file(TOUCH_NOCREATE "${FILE}.sum")
endif()
