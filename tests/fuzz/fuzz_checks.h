#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavlo::fuzz {

// Each check runs one input through the program's own code inside a
// machine of its own and returns what went wrong, or nothing. The fuzzers
// abort on a problem; the replay tests report it. Crashes, sanitizer
// reports and leaks are found by the sanitizers themselves.
using Problem = std::optional<std::string>;

// The first four bytes are picX and picY (16-bit little-endian), the rest a
// picture file. ShowBGI must draw it exactly as the picture codec reads it,
// or end the program with code 2 when the codec cannot read it either.
Problem CheckPictureInput(std::span<const uint8_t> input);

// The first byte picks count cents (even) or count dollars (odd), the rest
// are keys, answered question after question until they run out: each
// answer line, its whole number, its quit check and its echo.
Problem CheckAnswerLineInput(std::span<const uint8_t> input);

// Keys answered as count-dollars-and-cents questions until they run out:
// each number read, its rounding to cents, its quit check and its echo.
Problem CheckAnswerNumberInput(std::span<const uint8_t> input);

// The first byte chooses the picture made (bits 0-1: none of the game's,
// quarter.bgi, loonie.bgi or 20$c.bgi), --dither (bit 2) and --exact (bit
// 3); the rest is a PNG file, made into a picture as frompng and install
// make it. It must be refused with a message naming the file, or give a
// picture of the size the rules give, in the money palette, that its file
// format keeps.
Problem CheckPngInput(std::span<const uint8_t> input);

// Any bytes as a file for the sound player, read as plany reads it: refused
// with its own error, or a sound a device can play, decoded into no more
// bytes than its format allows and no longer than plany waits for.
Problem CheckWavInput(std::span<const uint8_t> input);

}  // namespace tavlo::fuzz
