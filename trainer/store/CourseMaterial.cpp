// What the course's lessons are made of.
#include "store/CourseMaterial.h"

#include "store/Utils.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <exception>

namespace Course {

namespace {

// The shipped texts of whole sentences, each line a sentence with its written form.
const char* const SentenceFiles[] = {
    "Quest/14_sentences.txt",     "Quest/15_conversation.txt",       "Quest/16_daily_life.txt",
    "Quest/17_prose_lamp.txt",    "Quest/18_prose_bakery.txt",       "Quest/19_prose_library.txt",
    "Quest/20_prose_bicycle.txt", "Quest/24_learners_sentences.txt", "Quest/32_kana_sentences.txt",
};

} // namespace

std::string WordListPath() { return Utils::ProgramFolder + "Course/Words.txt"; }

LoadedMaterial LoadMaterial()
{
    LoadedMaterial loaded;
    const std::string path = WordListPath();
    try {
        if (!TextFile::FileExists(path))
            loaded.problems.push_back(
                Utils::WarningProblem(Cp932::Tr("Store", "コースの単語リスト(") + path +
                                      Cp932::Tr("Store", ")がありません")));
        else
            loaded.material.words = ParseWordList(TextFile::ReadLines(path));
    } catch (const std::exception& e) {
        loaded.problems.push_back(Utils::ErrorProblem(
            Cp932::Tr("Store", "コースの単語リスト 読み込み中のエラー：\r\n") + e.what()));
    }
    for (const char* file : SentenceFiles) {
        const std::string sentences = Utils::ProgramFolder + file;
        try {
            if (TextFile::FileExists(sentences))
                for (auto& line : Utils::ReadQuestLines(sentences))
                    loaded.material.sentences.push_back(std::move(line));
        } catch (const std::exception&) {
            // A shipped text that cannot be read leaves its sentences out; the others remain.
        }
    }
    return loaded;
}

} // namespace Course
