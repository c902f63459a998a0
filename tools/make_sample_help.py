#!/usr/bin/python3
"""Writes the help.txt that ships with Pallaview (assets/help.txt).

    /usr/bin/python3 tools/make_sample_help.py [output-file]

The file is Shift_JIS (code page 932) with CR LF line ends and no BOM, the
same form the viewer reads and rewrites.  Keep the text below as plain lines:
a line beginning with one of the heading marks opens a topic and a line
beginning with the diamond is a setting, so when the text talks about those
marks it puts them after a full-width space or inside a sentence.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "assets", "help.txt")

HEADING_MARKS = "●○■□△▲★☆▼▽"
DIRECTIVE_MARK = "◇"

TEXT = """\
このファイルは Pallaview のヘルプ本文です。Pallaview のプログラムと同じフォルダーに help.txt という名前で置いてください。
メモ帳などで自由に書き換えられます。書き方はヘルプの「help.txt の書き方」の項目をご覧ください。
●Pallaview ヘルプ
◇1-11.25
Pallaview は、テキストファイルで書いたヘルプを、紙をめくるような感覚で読むための小さなビューアーです。
読みたい項目を目次から選んで、Enter キーを押してください。
■はじめに
Pallaview へようこそ。

このヘルプは、いくつかの「トピック」に分かれています。最初に表示される一覧が目次で、目次の一行がひとつのトピックです。

まずは「目次の使い方」と「トピックを読む」を読んでおくと、ほかのトピックもすぐに読めるようになります。

キー操作の一覧は「キーボード操作」に、ボタンの使い方は「マウス操作」にまとめてあります。
■目次の使い方
目次には、このヘルプのトピックが順に並んでいます。

読みたいトピックをマウスでクリックすると、そのトピックが開きます。キーボードでは ↑ ↓ キーで選んで Enter キーを押してください。Enter キーを離したときにトピックが開きます。

トピックが多くて目次に収まりきらないときは、一覧の右端のスクロールバーかマウスのホイールで続きを出せます。
■トピックを読む
トピックを開くと、目次の代わりにトピックの名前と本文が表示されます。

読み終わったら、「↑目次へ」ボタンを押すか、Enter キーかスペースキーを押すと目次に戻ります。

本文が長いときは右端の「↑」「↓」ボタンで続きを読めます。くわしくは「スクロール」をご覧ください。
■前後のトピックへ
目次に戻らなくても、となりのトピックへ直接移れます。

「←前へ」ボタンか ← キーで、ひとつ前のトピックを開きます。

「次へ→」ボタンか → キーで、ひとつ後のトピックを開きます。

トピックを読んでいるあいだは、テンキーの 4 と 6 も ← と → の代わりに使えます。
■スクロール
本文がウィンドウに収まらないときは、スクロールして続きを読みます。

右端の「↑」ボタンで一行上へ、「↓」ボタンで一行下へ動きます。ボタンを押したままにすると、離すまで続けてスクロールします。

キーボードでは ↑ ↓ キー、Page Up キー、Page Down キーで一行ずつスクロールできます。
★キーボード操作
Pallaview はキーボードだけでも操作できます。

【目次で】
Enter
　選んでいるトピックを開きます。キーを離したときに開きます。

【トピックで】
Enter またはスペース
　目次に戻ります。
←　（テンキーの 4）
　ひとつ前のトピックを開きます。
→　（テンキーの 6）
　ひとつ後のトピックを開きます。
↑ または Page Up
　本文を一行上へスクロールします。
↓ または Page Down
　本文を一行下へスクロールします。

【いつでも】
Esc
　Pallaview を閉じます。
F1
　バージョン情報のウィンドウを開きます。開いているときにもう一度押すと閉じます。

キーが効かないときは、本文の上を一度クリックしてください。キー操作がまた受け付けられるようになります。
■マウス操作
画面のボタンはそれぞれ次の働きをします。

「←前へ」　ひとつ前のトピック
「↑目次へ」　目次に戻る
「次へ→」　ひとつ後のトピック
「↑」「↓」　本文を一行ずつスクロール（押したままで連続）
「×」　Pallaview を閉じる
「？」　バージョン情報を開く

ボタンや文字のない背景の部分をドラッグすると、ウィンドウを好きな場所へ動かせます。

背景の上で右ボタンを押して離すと、Pallaview を閉じます。

本文の上をクリックすると、キー操作がまた効くようになります。
■ウィンドウの位置
Pallaview は、ウィンドウを置いた場所を覚えています。次に開いたときも同じ場所に表示されます。

位置は、トピックから目次に戻ったときと、Pallaview を閉じたときに、この help.txt の最後のほうにある二行に書き込まれます。

そのため help.txt は書き込みのできる場所に置いてください。読み取り専用のときは、位置は保存されません。

ウィンドウが画面の外に出て見えなくなったときは、help.txt のその二行の数字を小さくしてください。数字の単位はトゥイップで、15 トゥイップが 1 ピクセルです。
■help.txt の書き方
help.txt は、ふつうのテキストファイルです。メモ帳などで開いて、自由に書き換えてください。
◇2-0
　●○■□△▲★☆▼▽
行の先頭がこのどれかの記号の行は見出しです。最初の見出しがヘルプ全体の題名になり、その後の見出しがひとつずつトピックの名前になります。

見出しから次の見出しまでの行が、そのトピックの本文です。最初の見出しより前の行は、メモとして自由に使えます。

トピックの名前は、目次に収まるように全角で十八文字くらいまでにしてください。

行の先頭が ◇ の行は設定の行で、本文には表示されません。このトピックの中にも、文字の太さを決める設定の行が一行ありますが、画面には出ていないはずです。

　◇1-数字　本文の文字の大きさ（ポイント）
　◇2-数字　0 なら普通、それ以外なら太字
　◇4-数字　ウィンドウの左の位置
　◇5-数字　ウィンドウの上の位置

位置の二行は Pallaview が自動で書き換えますので、手で直す必要はありません。

保存するときは、文字コードを Shift_JIS（コードページ 932）、改行を CR LF にしてください。ほかの形式で保存すると、文字化けすることがあります。
■バージョン情報
F1 キーを押すか、左下の「？」ボタンを押すと、バージョン情報のウィンドウが開きます。

いちばん上にソフトの名前、中ほどに説明、下に作者のホームページのアドレスが表示されます。アドレスをクリックすると、ブラウザーでホームページが開きます。

F1 キーをもう一度押すと、バージョン情報のウィンドウが閉じます。
■困ったときは
Q. キーを押しても何も起きません。
A. 本文の上を一度クリックしてから、もう一度キーを押してください。

Q. ヘルプの文字が化けています。
A. help.txt を Shift_JIS（コードページ 932）で保存し直してください。

Q. ウィンドウが見つかりません。
A. 「ウィンドウの位置」をご覧ください。

Q. 目次に出てこない項目があります。
A. その見出しの行の先頭に、見出しの記号が付いているか確かめてください。記号の前に空白があると見出しになりません。
◇4- 1500
◇5- 1200
"""


def check(lines):
    """Catch slips that would change how the viewer reads the file."""
    headings = [l for l in lines if l and l[0] in HEADING_MARKS]
    assert headings[0] == "●Pallaview ヘルプ", headings[0]
    topics = headings[1:]
    assert len(topics) >= 9, len(topics)
    for name in topics:
        assert len(name) <= 19, name          # mark + about 18 full-width characters
    for l in lines:
        if l.startswith(DIRECTIVE_MARK):
            assert l[1:3] in ("1-", "2-", "4-", "5-"), l
    return topics


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    lines = TEXT.split("\n")
    if lines[-1] == "":
        lines.pop()
    topics = check(lines)
    data = "".join(l + "\r\n" for l in lines).encode("cp932")
    with open(out, "wb") as f:
        f.write(data)
    print("%s: %d lines, %d topics, %d bytes" % (out, len(lines), len(topics), len(data)))


if __name__ == "__main__":
    main()
