#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Cuts a fuzzer's input into the pieces a target needs: fixed-size byte blocks, texts
// separated by newlines, and texts typed into number and address fields.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    template <std::size_t N> void take(std::uint8_t (&out)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = m_at < m_size ? m_data[m_at++] : 0;
    }
    std::vector<std::uint8_t> bytes(std::size_t n)
    {
        std::vector<std::uint8_t> out(n);
        for (auto &b : out)
            b = m_at < m_size ? m_data[m_at++] : 0;
        return out;
    }
    std::string text()
    {
        std::string out;
        while (m_at < m_size && m_data[m_at] != '\n')
            out += static_cast<char>(m_data[m_at++]);
        if (m_at < m_size)
            ++m_at;
        return out;
    }

    // What a user typed into a number or address field: mostly text the field accepts (now
    // and then one past its range, in blanks or in lower case), otherwise any text, so that
    // both the refusals and the stores are reached.
    std::string number(std::uint32_t max)
    {
        const std::vector<std::uint8_t> b = bytes(5);
        if (b[0] % 8 == 0)
            return text();
        const std::uint32_t value = word(b);
        return blanks(b[0], std::to_string(max == 0xFFFFFFFFu ? value : value % (max + 2)));
    }
    std::string address()
    {
        const std::vector<std::uint8_t> b = bytes(5);
        if (b[0] % 8 == 0)
            return text();
        char hex[8];
        std::snprintf(hex, sizeof hex, b[0] & 8 ? "%06x" : "%06X", static_cast<unsigned>(word(b) & 0xFFFFFF));
        return blanks(b[0], hex);
    }

private:
    static std::uint32_t word(const std::vector<std::uint8_t> &b)
    {
        return b[1] | (b[2] << 8) | (std::uint32_t(b[3]) << 16) | (std::uint32_t(b[4]) << 24);
    }
    static std::string blanks(std::uint8_t mode, const std::string &text)
    {
        return mode & 16 ? " " + text + " " : text;
    }

    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            __builtin_trap();                                                                                \
    } while (0)
