<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Announcer</name>
    <message>
        <source>練習開始。%1。最初のキーは %2</source>
        <translation>Run started. %1. First key: %2</translation>
    </message>
    <message>
        <source>次の行。%1。最初のキーは %2</source>
        <translation>Next line. %1. First key: %2</translation>
    </message>
    <message>
        <source>ミス。キーは %1</source>
        <translation>Miss. The key is %1</translation>
    </message>
    <message>
        <source>前の行。%1。最初のキーは %2</source>
        <translation>Previous line. %1. First key: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>使い方: lorvan [/uユーザー名]
        lorvan --help | --version

日本語のタッチタイピング練習プログラムのウィンドウを開きます。

  /uユーザー名  最初の引数に書くと、このユーザー名で練習の記録を残し、ウィンドウの
                タイトルにします（/Uも同じ。ないときは Lorvan）。
  --help        この説明を表示して終わります。
  --version     バージョンを表示して終わります。

ファイル（プログラムのフォルダ %1 の中）:
  Env/Lorvan.ini                  設定
  Env/QList.dat                   問題の一覧
  Env/rKeyMap.dat, Env/kKeyMap.dat  ローマ字入力とカナ入力のキーの対応
  Quest/                          問題ファイル
  ユーザー名.csv, ユーザー名.db     練習の記録
  Help.html, Help.en.html         ヘルプ
プログラムのフォルダに書き込めないときは、設定と問題の一覧と練習の記録を
%2 に置きます。
</source>
        <translation>Usage: lorvan [/uNAME]
       lorvan --help | --version

Opens the window of a touch-typing trainer for Japanese text.

  /uNAME       as the first argument: keeps the practice records under this user
               name and shows it as the window title (/U alike; Lorvan without it).
  --help       shows this text and ends.
  --version    shows the version and ends.

Files (in the program folder %1):
  Env/Lorvan.ini                    settings
  Env/QList.dat                     the question list
  Env/rKeyMap.dat, Env/kKeyMap.dat  the keys of romaji and kana input
  Quest/                            question files
  NAME.csv, NAME.db                 practice records
  Help.html, Help.en.html           help
Where the program folder cannot be written, the settings, the question list and the
practice records are kept in %2.
</translation>
    </message>
</context>
<context>
    <name>Course</name>
    <message>
        <source>母音と n</source>
        <translation>Vowels and n</translation>
    </message>
    <message>
        <source>k と s</source>
        <translation>k and s</translation>
    </message>
    <message>
        <source>t と h</source>
        <translation>t and h</translation>
    </message>
    <message>
        <source>r と m</source>
        <translation>r and m</translation>
    </message>
    <message>
        <source>g と d</source>
        <translation>g and d</translation>
    </message>
    <message>
        <source>y と c</source>
        <translation>y and c</translation>
    </message>
    <message>
        <source>b と j と z</source>
        <translation>b, j and z</translation>
    </message>
    <message>
        <source>w と p と f と v</source>
        <translation>w, p, f and v</translation>
    </message>
    <message>
        <source>数字と記号（Shift）</source>
        <translation>Digits and signs (Shift)</translation>
    </message>
    <message>
        <source>小さい文字と拗音</source>
        <translation>Small kana and combinations</translation>
    </message>
    <message>
        <source>カタカナと外来語の音</source>
        <translation>Katakana and loan-word sounds</translation>
    </message>
    <message>
        <source>よく使う100語</source>
        <translation>100 common words</translation>
    </message>
    <message>
        <source>よく使う300語</source>
        <translation>300 common words</translation>
    </message>
    <message>
        <source>よく使う1000語</source>
        <translation>1000 common words</translation>
    </message>
    <message>
        <source>よく使う2000語</source>
        <translation>2000 common words</translation>
    </message>
    <message>
        <source>短い文</source>
        <translation>Short sentences</translation>
    </message>
    <message>
        <source>長い文</source>
        <translation>Long sentences</translation>
    </message>
    <message>
        <source>い う か し ん</source>
        <translation>い う か し ん</translation>
    </message>
    <message>
        <source>と た く る</source>
        <translation>と た く る</translation>
    </message>
    <message>
        <source>こ き ち つ り</source>
        <translation>こ き ち つ り</translation>
    </message>
    <message>
        <source>゛ て な す</source>
        <translation>゛ て な す</translation>
    </message>
    <message>
        <source>あ ま に ら さ</source>
        <translation>あ ま に ら さ</translation>
    </message>
    <message>
        <source>は せ け お も</source>
        <translation>は せ け お も</translation>
    </message>
    <message>
        <source>ほ ひ ふ れ そ</source>
        <translation>ほ ひ ふ れ そ</translation>
    </message>
    <message>
        <source>わ み よ め の や</source>
        <translation>わ み よ め の や</translation>
    </message>
    <message>
        <source>ろ ね え ゜ む へ ゆ ぬ</source>
        <translation>ろ ね え ゜ む へ ゆ ぬ</translation>
    </message>
    <message>
        <source>記号とを（Shift）</source>
        <translation>Signs and を (Shift)</translation>
    </message>
    <message>
        <source>小さい文字と拗音（Shift）</source>
        <translation>Small kana and combinations (Shift)</translation>
    </message>
    <message>
        <source>コース（カナ入力）</source>
        <translation>Course (kana) </translation>
    </message>
    <message>
        <source>コース（ローマ字入力）</source>
        <translation>Course (romaji) </translation>
    </message>
    <message>
        <source>タイムテスト %1分（カナ入力）</source>
        <translation>Timed test %1 min (kana)</translation>
    </message>
    <message>
        <source>タイムテスト %1分（ローマ字入力）</source>
        <translation>Timed test %1 min (romaji)</translation>
    </message>
</context>
<context>
    <name>CourseMenu</name>
    <message>
        <source>レッスン%1</source>
        <translation>Lesson %1</translation>
    </message>
    <message>
        <source>（復習）</source>
        <translation> (review)</translation>
    </message>
    <message>
        <source>（新しいキー: %1）</source>
        <translation> (new keys: %1)</translation>
    </message>
    <message>
        <source>%1. %2（目標 %3打/分）</source>
        <translation>%1. %2 (target %3 keys/min)</translation>
    </message>
    <message>
        <source>ローマ字入力(&amp;R)</source>
        <translation>&amp;Romaji input</translation>
    </message>
    <message>
        <source>カナ入力(&amp;K)</source>
        <translation>&amp;Kana input</translation>
    </message>
    <message>
        <source>コース</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>ローマ字入力</source>
        <translation>Romaji input</translation>
    </message>
    <message>
        <source>カナ入力</source>
        <translation>Kana input</translation>
    </message>
    <message>
        <source>言葉の意味(&amp;M)</source>
        <translation>Word &amp;meanings</translation>
    </message>
    <message>
        <source>カナ入力のキー案内(&amp;G)</source>
        <translation>Kana key &amp;guide</translation>
    </message>
    <message>
        <source>タイムテスト %1分(&amp;%1)</source>
        <translation>Timed test %1 min (&amp;%1)</translation>
    </message>
    <message>
        <source> ← 次</source>
        <translation> ← next</translation>
    </message>
    <message>
        <source>&#x3000;合格</source>
        <translation>, passed</translation>
    </message>
    <message>
        <source>&#x3000;次のレッスンあり</source>
        <translation>, next lesson here</translation>
    </message>
    <message>
        <source>このレッスンを作る単語がありません。コースの単語リストを確かめてください。</source>
        <translation>There are no words to make this lesson from. Please check the course&apos;s word list.</translation>
    </message>
    <message>
        <source>カナ入力のキー案内：キーボードのキーにかなを表示し、次に打つキーとその指のホームキーを光らせます。コースのカナ入力のレッスンでは、いつも表示します。<byte value="xd"/>
<byte value="xd"/>
ほかの問題のカナ入力でも表示しますか？（コースメニューでいつでも切り替えられます）</source>
        <translation>Kana key guide: the keyboard shows the kana of its keys and lights the next key and the home key of its finger. The course&apos;s kana lessons always show it.<byte value="xd"/>
<byte value="xd"/>
Show it in kana input of other questions too? (You can switch it in the Course menu at any time.)</translation>
    </message>
    <message>
        <source>この行には、意味の分かる言葉がありません。</source>
        <translation>No word of this line has a known meaning.</translation>
    </message>
    <message>
        <source>テストを作る単語がありません。コースの単語リストを確かめてください。</source>
        <translation>There are no words to make the test from. Please check the course&apos;s word list.</translation>
    </message>
    <message>
        <source>このテストの最初の記録です。</source>
        <translation>This is your first record of this test.</translation>
    </message>
    <message>
        <source>自己ベストです（これまで %1打/分）。</source>
        <translation>A personal best (so far %1 keys/min).</translation>
    </message>
    <message>
        <source>自己ベストは %1打/分です。</source>
        <translation>Your best is %1 keys/min.</translation>
    </message>
    <message>
        <source>%1：かな %2字/分、%3打/分、正確さ %4%。%5</source>
        <translation>%1: %2 kana/min, %3 keys/min, accuracy %4%. %5</translation>
    </message>
    <message>
        <source>正確さ %1%、速さ %2打/分</source>
        <translation>accuracy %1%, speed %2 keys/min</translation>
    </message>
    <message>
        <source>今回は%1でした。合格には正確さ %2%以上と %3打/分以上が要ります。もう一度 F5 で新しいレッスンを始めます。</source>
        <translation>This time: %1. To pass you need an accuracy of at least %2% and at least %3 keys/min. Press F5 to start a new lesson.</translation>
    </message>
    <message>
        <source>合格です（%1）。このコースの最後のレッスンでした。</source>
        <translation>Passed (%1). That was the last lesson of this course.</translation>
    </message>
    <message>
        <source>合格です（%1）。次は %2. %3 の%4です。F5 で始めます。</source>
        <translation>Passed (%1). Next: %2. %3, %4. Press F5 to start.</translation>
    </message>
    <message>
        <source>テストの文を時間より前に打ち終えました。テストの結果は、時間いっぱい打ったときだけ残します。</source>
        <translation>You typed the whole test before its time was up. A test result is kept only for a test typed until the clock ends it.</translation>
    </message>
    <message>
        <source>続ける</source>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>続ける: このコースはすべて合格です</source>
        <translation>Continue: every lesson of this course is passed</translation>
    </message>
    <message>
        <source>続ける: %1-%2 %3（カナ入力）</source>
        <translation>&amp;Continue: %1-%2 %3 (kana)</translation>
    </message>
    <message>
        <source>続ける: %1-%2 %3（ローマ字入力）</source>
        <translation>&amp;Continue: %1-%2 %3 (romaji)</translation>
    </message>
    <message>
        <source>このコースのレッスンはすべて合格です。</source>
        <translation>Every lesson of this course is passed.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>Errors</name>
    <message>
        <source>ファイル %s は開けません</source>
        <translation>Cannot open the file %s</translation>
    </message>
    <message>
        <source>ファイル %s を作成できません</source>
        <translation>Cannot create the file %s</translation>
    </message>
    <message>
        <source>ファイル %s は大きすぎて読めません</source>
        <translation>The file %s is too large to read</translation>
    </message>
    <message>
        <source> バイト、読める大きさは </source>
        <translation> bytes; the largest readable size is </translation>
    </message>
    <message>
        <source> バイトまで)</source>
        <translation> bytes)</translation>
    </message>
    <message>
        <source> に書き込めません</source>
        <translation> cannot be written</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>書き込みが許可されていません。</source>
        <translation>Writing is not permitted.</translation>
    </message>
    <message>
        <source>読み取り専用の場所です。</source>
        <translation>The place is read-only.</translation>
    </message>
    <message>
        <source>ほかのプログラムがファイルをロックしています。</source>
        <translation>Another program has locked the file.</translation>
    </message>
    <message>
        <source>同じ名前のファイルがあります。</source>
        <translation>A file of the same name exists.</translation>
    </message>
    <message>
        <source>フォルダがありません。</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>名前が長すぎます。</source>
        <translation>The name is too long.</translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました。</source>
        <translation>Reading or writing the disk failed.</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>Lorvan ヘルプ</source>
        <translation>Lorvan Help</translation>
    </message>
</context>
<context>
    <name>RecordsAccess</name>
    <message>
        <source>%1 (%2キー)</source>
        <translation>%1 (%2 key)</translation>
    </message>
    <message>
        <source>速さと正確さのグラフ</source>
        <translation>Chart of speed and accuracy</translation>
    </message>
    <message>
        <source>キーごとのミス率</source>
        <translation>Miss rate by key</translation>
    </message>
    <message>
        <source>記録はまだありません</source>
        <translation>No records yet</translation>
    </message>
    <message>
        <source>%1%2&#x3000;最新 %3打/分</source>
        <translation>%1 %2, latest %3 keys/min</translation>
    </message>
    <message>
        <source>（正確さ %1%）</source>
        <translation> (accuracy %1%)</translation>
    </message>
    <message>
        <source>&#x3000;最高 %1打/分</source>
        <translation>, best %1 keys/min</translation>
    </message>
    <message>
        <source>ミス率の出たキーはありません</source>
        <translation>No key has a miss rate yet</translation>
    </message>
    <message>
        <source>苦手なキー: </source>
        <translation>Weak keys: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>RecordsCharts</name>
    <message>
        <source>まだ記録がありません</source>
        <translation>No records yet</translation>
    </message>
    <message>
        <source> 速さ(打/分)</source>
        <translation> Speed (keys/min)</translation>
    </message>
    <message>
        <source>正確さ</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>古い ← %1%2 → 新しい</source>
        <translation>older ← %1 %2 → newer</translation>
    </message>
    <message>
        <source>最高 %1打/分</source>
        <translation>best %1 keys/min</translation>
    </message>
    <message>
        <source>速さ</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>%1
%2打/分</source>
        <translation>%1
%2 keys/min</translation>
    </message>
    <message>
        <source>  正確さ %1%</source>
        <translation>  accuracy %1%</translation>
    </message>
    <message>
        <source>ミス率 0%</source>
        <translation>Miss rate 0%</translation>
    </message>
    <message>
        <source>30%以上</source>
        <translation>30% or more</translation>
    </message>
    <message>
        <source>記録なし</source>
        <translation>No record</translation>
    </message>
    <message>
        <source>  ミス率 %1%  %2打鍵</source>
        <translation>  miss rate %1%  %2 keystrokes</translation>
    </message>
    <message>
        <source>  %1打鍵（少ないのでミス率は出しません）</source>
        <translation>  %1 keystrokes (too few for a miss rate)</translation>
    </message>
    <message>
        <source>  記録なし</source>
        <translation>  no record</translation>
    </message>
</context>
<context>
    <name>RecordsWindow</name>
    <message>
        <source>スペース</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>%1 (%2キー)</source>
        <translation>%1 (%2 key)</translation>
    </message>
    <message>
        <source>%1&#x3000;ミス率 %2%（%3回中%4回）</source>
        <translation>%1  miss rate %2% (%4 of %3)</translation>
    </message>
    <message>
        <source>&#x3000;1打 %1ミリ秒</source>
        <translation>  %1 ms a key</translation>
    </message>
    <message>
        <source>記録日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>問題タイトル</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>速さ(打/分)</source>
        <translation>Keys/min</translation>
    </message>
    <message>
        <source>正確さ</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>ミス</source>
        <translation>Misses</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>打数</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>練習の記録</source>
        <translation>Practice records</translation>
    </message>
    <message>
        <source>記録を保存する(&amp;S)</source>
        <translation>&amp;Save records</translation>
    </message>
    <message>
        <source>問題(&amp;Q):</source>
        <translation>&amp;Question:</translation>
    </message>
    <message>
        <source>ローマ字入力(&amp;R)</source>
        <translation>&amp;Romaji input</translation>
    </message>
    <message>
        <source>カナ入力(&amp;K)</source>
        <translation>&amp;Kana input</translation>
    </message>
    <message>
        <source>記録一覧(&amp;1)</source>
        <translation>Runs (&amp;1)</translation>
    </message>
    <message>
        <source>まとめ方(&amp;G):</source>
        <translation>&amp;Group by:</translation>
    </message>
    <message>
        <source>1回ごと</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>日ごと</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>週ごと</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>月ごと</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>速さと正確さ(&amp;2)</source>
        <translation>Speed and accuracy (&amp;2)</translation>
    </message>
    <message>
        <source>期間(&amp;P):</source>
        <translation>&amp;Period:</translation>
    </message>
    <message>
        <source>直近7日</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>直近30日</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>すべて</source>
        <translation>All</translation>
    </message>
    <message>
        <source>苦手なキー(&amp;W)</source>
        <translation>&amp;Weak keys</translation>
    </message>
    <message>
        <source>苦手な文字(&amp;U)</source>
        <translation>Weak &amp;units</translation>
    </message>
    <message>
        <source>苦手なキー(&amp;3)</source>
        <translation>Weak keys (&amp;3)</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>CD-Rモードでは、練習の記録は保存されません。ここには前に保存した記録だけが出ます。</source>
        <translation>In CD-R mode no practice records are saved. Only records saved before are shown here.</translation>
    </message>
    <message>
        <source>練習の記録を保存しない設定になっています。記録を保存すると、最後まで打った練習ごとに記録とキーごとのミスが残り、ここで速さの移り変わりや苦手なキーを見られます。</source>
        <translation>Practice records are not being saved. With records saved, every run typed to the end leaves its record and its misses by key, and here you can follow your speed and find your weak keys.</translation>
    </message>
    <message>
        <source>記録を保存する設定にしました。次に最後まで打った練習から記録されます。</source>
        <translation>Records are now saved, from the next run typed to the end.</translation>
    </message>
    <message>
        <source>すべての問題</source>
        <translation>All questions</translation>
    </message>
    <message>
        <source>まだ記録がありません。問題を最後まで打つと記録されます。</source>
        <translation>No records yet. A question typed to the end is recorded.</translation>
    </message>
    <message>
        <source>記録がありません。</source>
        <translation>No records.</translation>
    </message>
    <message>
        <source>この問題の記録はありません。</source>
        <translation>No records of this question.</translation>
    </message>
    <message>
        <source>の週</source>
        <translation> (week)</translation>
    </message>
    <message>
        <source>回の練習</source>
        <translation> runs</translation>
    </message>
    <message>
        <source>日</source>
        <translation> days</translation>
    </message>
    <message>
        <source>週</source>
        <translation> weeks</translation>
    </message>
    <message>
        <source>か月</source>
        <translation> months</translation>
    </message>
    <message>
        <source>すべての問題の統計です</source>
        <translation>Statistics of all questions</translation>
    </message>
    <message>
        <source>「%1」の統計です</source>
        <translation>Statistics of &quot;%1&quot;</translation>
    </message>
    <message>
        <source>練習の履歴を読めませんでした。</source>
        <translation>The practice history could not be read.</translation>
    </message>
    <message>
        <source>この入力方式の苦手なキーはまだ見つかっていません。記録を保存して練習すると、ミスの多いキーと文字がここに出ます。</source>
        <translation>No weak keys of this input yet. Practise with records saved, and the keys and characters you miss most show here.</translation>
    </message>
    <message numerus="yes">
        <source>%n回の練習&#x3000;最高 %1打/分</source>
        <translation>
            <numerusform>%n run, best %1 keys/min</numerusform>
            <numerusform>%n runs, best %1 keys/min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  %n回</source>
        <translation>
            <numerusform>  %n run</numerusform>
            <numerusform>  %n runs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SetLorvan</name>
    <message>
        <source>ファイル %s を作成できません</source>
        <translation>Cannot create the file %s</translation>
    </message>
    <message>
        <source>セットLorvan</source>
        <translation>Set up Lorvan</translation>
    </message>
    <message>
        <source>「Lorvan ver***」の設定をします。</source>
        <translation>Setting up Lorvan ver***.</translation>
    </message>
    <message>
        <source>Lorvanのショートカットをデスクトップに作成します。</source>
        <translation>Puts a shortcut to Lorvan on the desktop.</translation>
    </message>
    <message>
        <source>問題フォルダのショートカットをデスクトップに作成します。</source>
        <translation>Puts a shortcut to the question folder on the desktop.</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>「Lorvan ver</source>
        <translation>Setting up Lorvan ver</translation>
    </message>
    <message>
        <source>」の設定をします。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>「Lorvan」がありません。</source>
        <translation>Lorvan is not here.</translation>
    </message>
    <message>
        <source>問題フォルダ</source>
        <translation>Lorvan questions</translation>
    </message>
    <message>
        <source><byte value="xd"/>
ショートカット作成完了しました。</source>
        <translation><byte value="xd"/>
The shortcuts are made.</translation>
    </message>
</context>
<context>
    <name>Stats</name>
    <message>
        <source>正確さ %1</source>
        <translation>Accuracy %1</translation>
    </message>
    <message>
        <source>前回比 %1打/分</source>
        <translation>%1 keys/min on last time</translation>
    </message>
    <message>
        <source>自己ベスト</source>
        <translation>Personal best</translation>
    </message>
    <message>
        <source>この問題の初めての記録</source>
        <translation>First record of this question</translation>
    </message>
</context>
<context>
    <name>Store</name>
    <message>
        <source>履歴ファイル %s は Lorvan の履歴として読めませんでした。<byte value="xd"/>
<byte value="xd"/>
このファイルは %s として残し、履歴を新しく始めます。</source>
        <translation>The history file %s could not be read as Lorvan&apos;s history.<byte value="xd"/>
<byte value="xd"/>
The file is kept as %s, and a new history begins.</translation>
    </message>
    <message>
        <source>履歴ファイル %s はリンクか、ファイルではないものです。<byte value="xd"/>
<byte value="xd"/>
練習の履歴は読み書きしません。</source>
        <translation>The history file %s is a link or not a file.<byte value="xd"/>
<byte value="xd"/>
The practice history is neither read nor written.</translation>
    </message>
    <message>
        <source>履歴ファイル %s に書き込めません。<byte value="xd"/>
<byte value="xd"/>
これまでの履歴は読めるかぎり表示しますが、これからの練習は履歴に加わりません。</source>
        <translation>The history file %s cannot be written.<byte value="xd"/>
<byte value="xd"/>
The history so far is shown as far as it can be read, but new runs are not added to it.</translation>
    </message>
    <message>
        <source>ディスクがいっぱいのため、履歴ファイル %s に練習を書き足せません。<byte value="xd"/>
<byte value="xd"/>
これまでの履歴はそのまま残っています。</source>
        <translation>The disk is full: the run cannot be added to the history file %s.<byte value="xd"/>
<byte value="xd"/>
The history so far is kept as it was.</translation>
    </message>
    <message>
        <source>ほかのプログラムが履歴ファイル %s を使用中です。<byte value="xd"/>
<byte value="xd"/>
練習は記録ファイルに残っています。履歴には、使えるようになってから加えます。</source>
        <translation>Another program is using the history file %s.<byte value="xd"/>
<byte value="xd"/>
The runs are kept in the record file; they are added to the history once it can be used.</translation>
    </message>
    <message>
        <source>履歴の保存中のエラー。履歴ファイル %s は前のままです。</source>
        <translation>Error while saving the history. The history file %s is as it was.</translation>
    </message>
    <message>
        <source>ファイル %s を退避できません</source>
        <translation>Cannot set the file %s aside</translation>
    </message>
    <message>
        <source>履歴ファイル %s を読めません。</source>
        <translation>Cannot read the history file %s.</translation>
    </message>
    <message>
        <source>（シンボリックリンクです）</source>
        <translation>(It is a symbolic link.)</translation>
    </message>
    <message>
        <source>（フォルダです）</source>
        <translation>(It is a folder.)</translation>
    </message>
    <message>
        <source>（名前付きパイプです）</source>
        <translation>(It is a named pipe.)</translation>
    </message>
    <message>
        <source>（ファイルでもフォルダでもないものです）</source>
        <translation>(It is neither a file nor a folder.)</translation>
    </message>
    <message>
        <source>履歴ファイル %s は新しい版の Lorvan の履歴です。<byte value="xd"/>
<byte value="xd"/>
これまでの履歴は読めるかぎり表示しますが、これからの練習は履歴に加わりません。</source>
        <translation>The history file %s is the history of a newer version of Lorvan.<byte value="xd"/>
<byte value="xd"/>
The history so far is shown as far as it can be read, but new runs are not added to it.</translation>
    </message>
    <message>
        <source>履歴ファイル %s の脇のファイル %s は別のユーザーのものです。<byte value="xd"/>
<byte value="xd"/>
これまでの履歴は読めるかぎり表示しますが、これからの練習は履歴に加わりません。</source>
        <translation>The history file %s: the file %s beside it belongs to another user.<byte value="xd"/>
<byte value="xd"/>
The history so far is shown as far as it can be read, but new runs are not added to it.</translation>
    </message>
    <message>
        <source>履歴ファイル %s の脇のファイル %s はリンクか、ファイルではないものです。<byte value="xd"/>
<byte value="xd"/>
これまでの履歴は読めるかぎり表示しますが、これからの練習は履歴に加わりません。</source>
        <translation>The history file %s: the file %s beside it is a link or not a file.<byte value="xd"/>
<byte value="xd"/>
The history so far is shown as far as it can be read, but new runs are not added to it.</translation>
    </message>
    <message>
        <source>履歴ファイル %s は別のプログラムが使用中のため、今は練習を書き足せません。</source>
        <translation>The history file %s is in use by another program: the run cannot be added to it now.</translation>
    </message>
    <message>
        <source>書き込みが %s 秒たっても終わらないため、止めました。</source>
        <translation>The write had not ended after %s seconds and was stopped.</translation>
    </message>
    <message>
        <source>履歴ファイル %s の読み出しが長くかかりすぎるため、止めました。</source>
        <translation>Reading the history file %s took too long and was stopped.</translation>
    </message>
    <message>
        <source>リンク先のないリンクです。</source>
        <translation>It is a link to nothing.</translation>
    </message>
    <message>
        <source>フォルダではなくファイルです。</source>
        <translation>It is a file, not a folder.</translation>
    </message>
    <message>
        <source>設定と練習の記録を保存できません。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Settings and practice records cannot be saved.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
問題はこのまま練習できますが、設定の変更と練習の記録は保存されません。</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
You can practise the questions as they are, but changed settings and practice records are not saved.</translation>
    </message>
    <message>
        <source>プログラムのフォルダ %s には書き込めず、環境変数 HOME が設定されていないため、ほかに保存できるフォルダがありません。</source>
        <translation>The program folder %s cannot be written, and with the environment variable HOME unset there is no other folder to save in.</translation>
    </message>
    <message>
        <source>保存用のフォルダ %s を作れませんでした。</source>
        <translation>The folder %s to save in could not be made.</translation>
    </message>
    <message>
        <source>ファイル %s を作成できません</source>
        <translation>Cannot create the file %s</translation>
    </message>
    <message>
        <source>統計ファイル %s は Lorvan の統計として読めませんでした。<byte value="xd"/>
<byte value="xd"/>
このファイルは %s として残し、統計を新しく始めます。</source>
        <translation>The statistics file %s could not be read as Lorvan&apos;s statistics.<byte value="xd"/>
<byte value="xd"/>
The file is kept as %s, and new statistics begin.</translation>
    </message>
    <message>
        <source>統計の保存中のエラー。統計ファイルは前のままです。</source>
        <translation>Error while saving the statistics. The statistics file is as it was.</translation>
    </message>
    <message>
        <source>コースの単語リスト(</source>
        <translation>The course&apos;s word list (</translation>
    </message>
    <message>
        <source>)がありません</source>
        <translation>) is missing</translation>
    </message>
    <message>
        <source>コースの単語リスト 読み込み中のエラー：<byte value="xd"/>
</source>
        <translation>Error while reading the course&apos;s word list:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>「Lorvan」のフォルダ名に、このプログラムが保存できない文字が含まれています。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>The name of Lorvan&apos;s folder holds characters that this program cannot store.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
（保存できない文字は「?」で示しています）<byte value="xd"/>
このフォルダの場所は設定に記録できません。問題ファイルの場所は書き換えません。</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
(The characters that cannot be stored are shown as &quot;?&quot;)<byte value="xd"/>
The place of this folder cannot be recorded in the settings. The places of the question files are left as they are.</translation>
    </message>
    <message>
        <source>アプリ移動対応処理のエラー：<byte value="xd"/></source>
        <translation>Error while following the moved program:<byte value="xd"/></translation>
    </message>
    <message>
        <source>「Lorvan」を移動した可能性があります。<byte value="xd"/>
<byte value="xd"/>
設定を変更しました。</source>
        <translation>Lorvan may have been moved.<byte value="xd"/>
<byte value="xd"/>
The settings have been changed.</translation>
    </message>
    <message>
        <source>設定ファイル(</source>
        <translation>The settings file (</translation>
    </message>
    <message>
        <source>設定ファイル 読み込み中のエラー：<byte value="xd"/>
</source>
        <translation>Error while reading the settings file:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>問題リスト %s の途中に読めない部分がありました。<byte value="xd"/>
<byte value="xd"/>
元のファイルは %s として残します。</source>
        <translation>Part of the question list %s could not be read.<byte value="xd"/>
<byte value="xd"/>
The original file is kept as %s.</translation>
    </message>
    <message>
        <source>問題ファイル(</source>
        <translation>The question file (</translation>
    </message>
    <message>
        <source>問題ファイル 読み込み中のエラー：<byte value="xd"/>
</source>
        <translation>Error while reading the question file:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>KeyMAPデータ(</source>
        <translation>The key map (</translation>
    </message>
    <message>
        <source>KeyMap読み込み中のエラー：</source>
        <translation>Error while reading the key map:</translation>
    </message>
    <message>
        <source>タイピング記録中のエラー。<byte value="xd"/>
<byte value="xd"/>
ユーザー名( </source>
        <translation>Error while recording the run.<byte value="xd"/>
<byte value="xd"/>
The user name ( </translation>
    </message>
    <message>
        <source> )が不適切な可能性があります。</source>
        <translation> ) may be unsuitable.</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>Lorvan の バージョン情報</source>
        <translation>About Lorvan</translation>
    </message>
    <message>
        <source>作者：Lorvan 開発チーム</source>
        <translation>Author: the Lorvan developers</translation>
    </message>
    <message>
        <source>開発環境：C++17 / Qt 6 Widgets</source>
        <translation>Built with: C++17 / Qt 6 Widgets</translation>
    </message>
    <message>
        <source>謝辞：</source>
        <translation>Thanks to:</translation>
    </message>
    <message>
        <source>IPAフォント（情報処理推進機構）</source>
        <translation>IPA fonts (IPA, Japan)</translation>
    </message>
    <message>
        <source>練習に協力してくれた皆さん</source>
        <translation>our practice testers</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>カナ入力</source>
        <translation>Kana</translation>
    </message>
    <message>
        <source>大文字と小文字を区別</source>
        <translation>Case sensitive</translation>
    </message>
    <message>
        <source>日本語入力をオフにしてください</source>
        <translation>Please turn Japanese input off</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>スタート(&amp;S)</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>ストップ(&amp;P)</source>
        <translation>Sto&amp;p</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>問題(&amp;Q)</source>
        <translation>&amp;Questions</translation>
    </message>
    <message>
        <source>タイピング問題(&amp;L)</source>
        <translation>Question &amp;list</translation>
    </message>
    <message>
        <source>前の問題(&amp;B)</source>
        <translation>&amp;Previous question</translation>
    </message>
    <message>
        <source>次の問題(&amp;N)</source>
        <translation>&amp;Next question</translation>
    </message>
    <message>
        <source>苦手練習(&amp;W)</source>
        <translation>&amp;Weak-key practice</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>ウィンドウサイズ保存(&amp;W)</source>
        <translation>Save &amp;window size</translation>
    </message>
    <message>
        <source>オプション(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>記録を見る(&amp;R)</source>
        <translation>&amp;Records</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ヘルプ目次(&amp;D)</source>
        <translation>Help &amp;contents</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About Lorvan</translation>
    </message>
    <message>
        <source>コース(&amp;C)</source>
        <translation>&amp;Course</translation>
    </message>
    <message>
        <source>Lorvanを複数起動しました。</source>
        <translation>Lorvan is already running.</translation>
    </message>
    <message>
        <source>ｽﾍﾟｰｽ(未対応文字)</source>
        <translation>Space (unsupported character)</translation>
    </message>
    <message>
        <source>ｽﾍﾟｰｽ</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>（`キー）</source>
        <translation> (` key)</translation>
    </message>
    <message>
        <source>（Shift+`キー）</source>
        <translation> (Shift+` key)</translation>
    </message>
    <message>
        <source>「F5」でゲームを開始します。</source>
        <translation>Press F5 to start.</translation>
    </message>
    <message>
        <source>カナ入力では ` キーで「ー」、Shift+` で「ろ」</source>
        <translation>In kana input the ` key types ー, Shift+` types ろ</translation>
    </message>
    <message>
        <source>CD-Rモードでは出来ません</source>
        <translation>Not possible in CD-R mode</translation>
    </message>
    <message>
        <source>ウィンドウサイズを保存しました。</source>
        <translation>The window size is saved.</translation>
    </message>
    <message>
        <source>ヘルプ(</source>
        <translation>The help (</translation>
    </message>
    <message>
        <source>)を開けませんでした。</source>
        <translation>) could not be opened.</translation>
    </message>
    <message>
        <source>苦手練習には、記録を保存して練習したときのキーごとの統計が要ります。<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Weak-key practice works from the misses of each key, which are counted only while practice records are saved.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>統計ファイルを読めませんでした。次に記録を保存するとき、そのファイルを残して統計を新しく始めます。</source>
        <translation>The statistics file could not be read. The next time a record is saved, the file is kept and new statistics begin.</translation>
    </message>
    <message>
        <source>まだその統計がありません。</source>
        <translation>There are no such statistics yet.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
最初の問題「</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
The first question, &quot;</translation>
    </message>
    <message>
        <source>まだその統計がないので、最初の問題「</source>
        <translation>There are no such statistics yet, so the first question, &quot;</translation>
    </message>
    <message>
        <source>」を用意しました。F5で始めます。</source>
        <translation>&quot;, is ready. Press F5 to start.</translation>
    </message>
    <message>
        <source>Spase</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>CD-Rモードでは、練習の記録は保存されません。</source>
        <translation>In CD-R mode no practice records are saved.</translation>
    </message>
    <message>
        <source>練習の記録を保存しない設定になっています。記録を保存する設定にしますか？</source>
        <translation>Practice records are set not to be saved. Save them from now on?</translation>
    </message>
    <message>
        <source>記録を保存する設定にしました。次に最後まで打った練習から記録されます。</source>
        <translation>Records are now saved, from the next run typed to the end.</translation>
    </message>
    <message>
        <source>もう一つのウィンドウを開きます。</source>
        <translation>A second window opens.</translation>
    </message>
</context>
<context>
    <name>TSetting</name>
    <message>
        <source>全てのファイル(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>タイピング問題</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>その他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>問題ファイルを入力して下さい</source>
        <translation>Choose a question file</translation>
    </message>
    <message>
        <source>選択</source>
        <translation>Pick</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>問題のタイトルを入力して下さい</source>
        <translation>Type the title of the question</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>問題一覧</source>
        <translation>List</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>上へ移動</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下へ移動</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>大文字と小文字を区別</source>
        <translation>Case sensitive</translation>
    </message>
    <message>
        <source>カナ入力</source>
        <translation>Kana input</translation>
    </message>
    <message>
        <source>IMEツールバー表示（次回起動時より有効）</source>
        <translation>Show IME toolbar (from next start)</translation>
    </message>
    <message>
        <source>練習の記録保存</source>
        <translation>Save practice records</translation>
    </message>
    <message>
        <source>CD-Rモード</source>
        <translation>CD-R mode</translation>
    </message>
    <message>
        <source>（必ずヘルプ読んでから使用して下さい。）</source>
        <translation>(Read the help before you use it.)</translation>
    </message>
    <message>
        <source>キーボード配列</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>表示言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>メニューや画面の言葉の言語です。自動では使っている環境の言語に合わせます（英語の環境なら英語、ほかは日本語）。次回起動時より有効です。</source>
        <translation>The language of menus and windows. Auto follows your locale (English in an English locale, Japanese otherwise). Takes effect at the next start.</translation>
    </message>
    <message>
        <source>画面のキーボードとキーの案内を合わせる配列です。自動ではいま使っている配列に合わせます。
US配列のカナ入力では ` キーで「ー」、Shift+` で「ろ」を入力します。</source>
        <translation>The keyboard layout the on-screen keyboard and the key hints follow. Auto follows the layout in use.
In kana input on a US keyboard the ` key types ー and Shift+` types ろ.</translation>
    </message>
    <message>
        <source>テキストファイル(*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
は問題ファイルとして読めるファイルではありません。</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
cannot be read as a question file.</translation>
    </message>
    <message>
        <source>
CD-Rモードでは出来ません</source>
        <translation>
Not possible in CD-R mode</translation>
    </message>
    <message>
        <source>タイトルが未入力です。</source>
        <translation>The title is empty.</translation>
    </message>
    <message>
        <source>ファイルが未入力です。</source>
        <translation>No file is chosen.</translation>
    </message>
    <message>
        <source>
同じタイトルがあります。</source>
        <translation>
The same title exists already.</translation>
    </message>
    <message>
        <source>問題が選ばれていません</source>
        <translation>No question is selected</translation>
    </message>
    <message>
        <source>
CD-ROMでは設定を変更できません。</source>
        <translation>
Settings cannot be changed on a CD-ROM.</translation>
    </message>
    <message>
        <source>
設定を保存できるフォルダがないため、設定を変更できません。</source>
        <translation>
There is no folder to save the settings in, so they cannot be changed.</translation>
    </message>
    <message>
        <source>問題ファイルの登録が最低1つは必要です。</source>
        <translation>At least one question file must be in the list.</translation>
    </message>
    <message>
        <source>表示言語は次回の起動から切り替わります。</source>
        <translation>The language changes at the next start.</translation>
    </message>
    <message>
        <source>
CD-Rモードに設定されました。</source>
        <translation>
CD-R mode is set.</translation>
    </message>
    <message>
        <source>ミスの時に音を鳴らす</source>
        <translation>Beep on a miss</translation>
    </message>
    <message>
        <source>この設定は設定ファイルに残りますが、Linux では見えるものは何も変わりません。練習中は、どちらの設定でも日本語入力（インプットメソッド）は働きません。</source>
        <translation>Kept in the settings file, but on Linux it changes nothing you can see. While you practise, the Japanese input method does not work in either setting.</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>ミス:%1回 (%2打/分) %3分%4秒</source>
        <translation>Misses: %1 (%2 KPM) %3m %4s</translation>
    </message>
    <message>
        <source>%1/%2  %3秒  %4タイプ</source>
        <translation>%1/%2  %3 s  %4 keys</translation>
    </message>
</context>
<context>
    <name>UiLanguage</name>
    <message>
        <source>ja</source>
        <translation>en</translation>
    </message>
</context>
<context>
    <name>WeakDrill</name>
    <message>
        <source>苦手練習（カナ入力）</source>
        <translation>Weak-key practice (kana)</translation>
    </message>
    <message>
        <source>苦手練習（ローマ字入力）</source>
        <translation>Weak-key practice (romaji)</translation>
    </message>
</context>
</TS>
