# Run as: cmake -DFILE=<file> -DSUM=<sum file> -P WriteChecksum.cmake
# Writes the SHA-256 of the file into the sum file.
cmake_minimum_required(VERSION 3.25)
file(SHA256 "${FILE}" sum)
file(WRITE "${SUM}" "${sum}\n")
