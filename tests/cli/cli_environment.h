// Texts as pelmora-cli gives them in another environment than the test's, such as another
// message locale: the system's reasons come from the system in the locale the program runs in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelmora::cli_test {

// `text()` computed in a child process whose environment is this one with `extra_env`
// ("NAME=value", as RunCli takes them) in place, after pelmora-cli's own start: its locale and
// its language. Empty, with a test failure, when the child fails.
std::u16string InCliEnvironment(const std::vector<std::string>& extra_env,
                                const std::function<std::u16string()>& text);

}  // namespace pelmora::cli_test
