// The security-question table.
#include "plugins/dravine/client/questions.hpp"

#include <utility>

#include "plugins/dravine/i18n/i18n.hpp"

namespace client {

const std::map<std::string, std::int64_t>& SecurityQuestionIds() {
  static const std::map<std::string, std::int64_t> table = [] {
    static constexpr std::pair<const char*, std::int64_t> kQuestions[] = {
        {"Who is your favorite artist?", 101},
        {"Who is your favorite actor?", 102},
        {"Who is your favorite teacher?", 103},
        {"What is your favorite movie?", 104},
        {"What is your favorite band?", 105},
        {"Name of your first boyfriend or girlfriend?", 106},
        {"Last 4 digits of your SSN or other id number?", 107},
        {"The name of your High School?", 121},
        {"The year you were married?", 122},
        {"Your favorite color?", 123},
    };
    std::map<std::string, std::int64_t> built;
    for (const auto& [text, id] : kQuestions) built.emplace(dravine::i18n::T(text), id);
    return built;
  }();
  return table;
}

}  // namespace client
