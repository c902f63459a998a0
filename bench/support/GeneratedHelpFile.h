#pragma once

// The large help files that the benchmarks time, and the baseline that every timing is compared
// with: reading a file's bytes and decoding them.
#include "helpfile/Cp932Codec.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

// As many topics as the contents list holds.
inline constexpr int kTopics = 32767;

// About 40 characters a line: Japanese text (two bytes a character) mixed with ASCII.
inline std::string bodyLine(int number)
{
    std::string line = "\x83\x77\x83\x8b\x83\x76\x82\xcc\x8e\x67\x82\xa2\x95\xfb\x81\x40"
                       "line ";
    line += std::to_string(number);
    line += " of the topic text, with words.\r\n";
    return line;
}

// A help file of about targetBytes: a title, kTopics topics of equal size, and the directives.
inline std::string generateHelpFile(size_t targetBytes)
{
    std::string file = "\x81\x9e"
                       "1-12\r\n\x81\x9c\x83\x77\x83\x8b\x83\x76 Benchmark Guide\r\nIntroduction.\r\n";
    file.reserve(targetBytes + 256);
    int line = 0;
    for (int topic = 0; topic < kTopics; ++topic) {
        file += "\x81\xa1Topic ";
        file += std::to_string(topic);
        file += "\r\n";
        const size_t topicEnd = targetBytes * static_cast<size_t>(topic + 1) / kTopics;
        while (file.size() < topicEnd)
            file += bodyLine(line++);
    }
    file += "\x81\x9e"
            "2-1\r\n\x81\x9e"
            "4- 1500\r\n\x81\x9e"
            "5- 600\r\n";
    return file;
}

inline std::string readAll(const std::filesystem::path& path)
{
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The baseline: the least any pass must do, read every byte and decode it.
inline std::u16string readAndDecode(const std::filesystem::path& path)
{
    const std::string bytes = readAll(path);
    return helpfile::Cp932Codec::decode(bytes);
}

} // namespace bench
