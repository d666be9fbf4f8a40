"""The typing units of Lorvan's key maps and the keys that type them.

Romaji spellings are what a Japanese romaji input method accepts, the common one first (it is
the one the trainer shows). Units are written in hiragana; the generator adds the katakana and
half-width katakana forms of every unit, the spellings of each kana of a combination typed one
by one, and the rows for っ and ん before the next kana or sign. Mend a missing spelling here,
then run generate_keymaps.py.
"""

# One kana: the unit, then its spellings.
SINGLE = """
あ a
い i yi
う u wu whu
え e
お o
か ka ca
き ki
く ku cu qu
け ke
こ ko co
さ sa
し shi si ci
す su
せ se ce
そ so
た ta
ち chi ti
つ tsu tu
て te
と to
な na
に ni
ぬ nu
ね ne
の no
は ha
ひ hi
ふ fu hu
へ he
ほ ho
ま ma
み mi
む mu
め me
も mo
や ya
ゆ yu
よ yo
ら ra
り ri
る ru
れ re
ろ ro
わ wa
ゐ wyi
ゑ wye
を wo
が ga
ぎ gi
ぐ gu
げ ge
ご go
ざ za
じ ji zi
ず zu
ぜ ze
ぞ zo
だ da
ぢ di
づ du
で de
ど do
ば ba
び bi
ぶ bu
べ be
ぼ bo
ぱ pa
ぴ pi
ぷ pu
ぺ pe
ぽ po
"""

# Small kana. っ and ん have rules of their own in the generator.
SMALL = """
ぁ xa la
ぃ xi li xyi lyi
ぅ xu lu
ぇ xe le xye lye
ぉ xo lo
ゃ xya lya
ゅ xyu lyu
ょ xyo lyo
ゎ xwa lwa
"""

# Units that exist in katakana only (CP932 has no hiragana for them).
KATAKANA_ONLY = """
ヴ vu
ヵ xka lka
ヶ xke lke
"""

# A kana and a small kana typed as one unit: the direct spellings. Typing each kana on its own
# (shixya, fuxa, ...) is added by the generator.
COMBINED = """
きゃ kya
きぃ kyi
きゅ kyu
きぇ kye
きょ kyo
ぎゃ gya
ぎぃ gyi
ぎゅ gyu
ぎぇ gye
ぎょ gyo
しゃ sha sya
しぃ syi
しゅ shu syu
しぇ she sye
しょ sho syo
じゃ ja zya jya
じぃ zyi jyi
じゅ ju zyu jyu
じぇ je zye jye
じょ jo zyo jyo
ちゃ cha tya cya
ちぃ tyi cyi
ちゅ chu tyu cyu
ちぇ che tye cye
ちょ cho tyo cyo
ぢゃ dya
ぢぃ dyi
ぢゅ dyu
ぢぇ dye
ぢょ dyo
にゃ nya
にぃ nyi
にゅ nyu
にぇ nye
にょ nyo
ひゃ hya
ひぃ hyi
ひゅ hyu
ひぇ hye
ひょ hyo
びゃ bya
びぃ byi
びゅ byu
びぇ bye
びょ byo
ぴゃ pya
ぴぃ pyi
ぴゅ pyu
ぴぇ pye
ぴょ pyo
みゃ mya
みぃ myi
みゅ myu
みぇ mye
みょ myo
りゃ rya
りぃ ryi
りゅ ryu
りぇ rye
りょ ryo
いぇ ye
うぁ wha
うぃ wi whi
うぇ we whe
うぉ who
くぁ kwa qa qwa
くぃ qi qwi qyi kwi
くぅ qwu kwu
くぇ qe qwe qye kwe
くぉ qo qwo kwo
くゃ qya
くゅ qyu
くょ qyo
ぐぁ gwa
ぐぃ gwi
ぐぅ gwu
ぐぇ gwe
ぐぉ gwo
すぁ swa
すぃ swi
すぅ swu
すぇ swe
すぉ swo
ずぁ zwa
ずぃ zwi
ずぅ zwu
ずぇ zwe
ずぉ zwo
つぁ tsa
つぃ tsi
つぇ tse
つぉ tso
てゃ tha
てぃ thi t'i
てゅ thu t'yu
てぇ the
てょ tho
でゃ dha
でぃ dhi d'i
でゅ dhu d'yu
でぇ dhe
でょ dho
とぁ twa
とぃ twi
とぅ twu t'u
とぇ twe
とぉ two
どぁ dwa
どぃ dwi
どぅ dwu d'u
どぇ dwe
どぉ dwo
ふぁ fa fwa hwa
ふぃ fi fwi fyi hwi
ふぅ fwu
ふぇ fe fwe fye hwe
ふぉ fo fwo hwo
ふゃ fya
ふゅ fyu hwyu
ふょ fyo
ヴァ va
ヴィ vi vyi
ヴェ ve vye
ヴォ vo
ヴャ vya
ヴュ vyu
ヴョ vyo
"""

# っ: typed on its own; before a kana whose spelling begins with a consonant other than n, the
# consonant is doubled instead (kka, tcha for っちゃ, also xxa and lla for っぁ).
SOKUON = "xtu ltu xtsu ltsu"
DOUBLED_CONSONANTS = "bcdfghjklmpqrstvwxyz"

# ん: typed on its own with nn, xn or n'; a single n before a consonant other than n and y, and
# before a sign (n. for ん。), where the input method closes the n as ん.
HATSUON = "nn xn n'"
SINGLE_N_BEFORE_NOT = "aiueony'"

# Kana input: every kana is typed with the half-width katakana of its JIS key, a voiced kana
# with the key of its plain kana and then ﾞ or ﾟ (the generator finds those). Kana that have no
# key of their own in kana-lock mode are typed with the key of the full-size kana, which the input
# method turns into the small form; ゐ, ゑ and their katakana have no key at all and are left out.
KANA_KEY_SUBSTITUTES = """
ゎ ﾜ
ヮ ﾜ
ヵ ｶ
ヶ ｹ
"""
KANA_WITHOUT_KEY = "ゐゑヰヱ"

# Signs and full-width characters: the unit, its kana key ("same": the first romaji key; "none":
# no row in the kana map), then its romaji keys, the common one first (none: no row in the romaji
# map). The keys are those of a JIS keyboard; the z forms are the input method's own.
SIGNS = """
、 ､ ,
。 ｡ .
， same ,
． same .
ー ｰ -
－ same -
「 ｢ [
」 ｣ ]
『 ｢ [ z[
』 ｣ ] z]
【 ｢ [
】 ｣ ]
［ same [
］ same ]
・ ･ / z/
… none z.
‥ none z,
← none zh
↓ none zj
↑ none zk
→ none zl
／ same /
゛ ﾞ
゜ ﾟ
！ same !
？ same ?
～ same ~ z-
： same :
； same ;
（ same (
） same )
｛ same {
｝ same }
＜ same <
＞ same >
＝ same =
＋ same +
＊ same *
＆ same &
％ same %
＄ same $
＃ same #
＠ same @
＾ same ^
＿ same _
｜ same |
￥ same \\
＼ same \\
” same "
“ same "
＂ same "
’ same '
‘ same '
＇ same '
｀ same `
"""
# Half-width signs, typed in romaji as their full-width forms are.
HALF_WIDTH_SIGNS = """
｡ 。
､ 、
｢ 「
｣ 」
･ ・
ｰ ー
"""
# A blank cannot stand in the table above: the full-width space is typed with the space bar.
FULL_WIDTH_SPACE = "\u3000"

# Full-width digits and Latin letters are typed with their ASCII keys; the letters in lower case,
# since the trainer folds the case of every unit longer than one byte.
DIGITS = "０１２３４５６７８９"
UPPER_LETTERS = "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
LOWER_LETTERS = "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"
