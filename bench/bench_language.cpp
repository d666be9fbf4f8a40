// What the interface's language costs: deciding it at start-up (the settings key and the locale),
// loading the English translation, and the texts composed on every status update in either
// language.
#include "TestSupport.h"
#include "TextWalk.h"

#include "core/Text.h"
#include "platform/UiLanguage.h"
#include "store/Utils.h"

#include <QCoreApplication>
#include <QTranslator>
#include <benchmark/benchmark.h>

using namespace Utils;

namespace {

// What main() does before the window, for a Japanese user: a settings file with its usual keys.
void BM_ChooseLanguageAtStartUp(benchmark::State& state)
{
    TempProgramFolder folder;
    folder.Write("Env/Lorvan.ini", "[App]\r\nPath=" + folder.Path() +
                                       "\r\n[Env]\r\nCharDist=0\r\nKana=0\r\nIme=0\r\nRecord=1\r\n"
                                       "[Wind]\r\nHight=430\r\nWidth=600\r\n[Keyboard]\r\n"
                                       "Layout=Auto\r\n");
    for (auto _ : state) {
        const bool english = UiLanguage::EnglishChosen(
            ReadLanguageChoice(), UiLanguage::EnglishLocale(UiLanguage::ProcessLocale()));
        benchmark::DoNotOptimize(english);
    }
}

// The English interface's extra work at start-up.
void BM_LoadEnglishTranslation(benchmark::State& state)
{
    for (auto _ : state) {
        QTranslator* translator = UiLanguage::InstallEnglish(*QCoreApplication::instance());
        if (!translator)
            state.SkipWithError("the translation did not load");
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void StatusText(benchmark::State& state, bool english)
{
    std::unique_ptr<EnglishInterface> translation;
    if (english)
        translation = std::make_unique<EnglishInterface>();
    const std::string title = S("基礎");
    std::int32_t seconds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Utils::StatusText(title, 3, 10, ++seconds, 123));
    }
}
void BM_StatusTextJapanese(benchmark::State& state) { StatusText(state, false); }
void BM_StatusTextEnglish(benchmark::State& state) { StatusText(state, true); }

} // namespace

BENCHMARK(BM_ChooseLanguageAtStartUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadEnglishTranslation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatusTextJapanese)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_StatusTextEnglish)->Unit(benchmark::kNanosecond);
