#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Cuts a fuzzer's input into the pieces a target needs: fixed-size byte blocks, then texts
// separated by newlines.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    template<std::size_t N>
    void take(std::uint8_t (&out)[N])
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

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            __builtin_trap();                                                                      \
    } while (0)
