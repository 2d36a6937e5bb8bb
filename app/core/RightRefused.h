#pragma once

#include <stdexcept>

// An action the logged-in user has no right to; its text is the refusal shown to the user.
class RightRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
