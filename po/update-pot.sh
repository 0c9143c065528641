#!/usr/bin/env bash
# Collects the texts to translate into kivo.pot (texts marked KivoTr in the
# sources, the desktop entry, the AppStream metadata) and merges them into
# each language's catalog. Run after adding or changing shown texts, then
# translate what msgmerge left empty or fuzzy: the build refuses incomplete
# catalogs.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  git ls-files '*.cpp' '*.h' | grep -v -e '/tests/' -e '^bench/' -e '^fuzz/' -e '^tools/'
  echo packaging/org.example.kivo.desktop.in
  echo packaging/org.example.kivo.metainfo.xml.in
} > po/POTFILES
xgettext --from-code=UTF-8 --package-name=kivo --msgid-bugs-address=kivo@example.org \
  --keyword=KivoTr --keyword=KivoTrCtx:1c,2 --keyword=_ --add-comments=TRANSLATORS: --sort-by-file \
  --files-from=po/POTFILES -o po/kivo.pot
rm po/POTFILES
while read -r lang; do
  [[ -z $lang || $lang == \#* ]] && continue
  [[ -e po/$lang.po ]] || msginit --no-translator --locale="$lang.UTF-8" -i po/kivo.pot -o "po/$lang.po"
  msgmerge --quiet --update --backup=none "po/$lang.po" po/kivo.pot
done < po/LINGUAS
