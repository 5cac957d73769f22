#!/usr/bin/env bash
# Excel workbooks as spreadsheet programs read them: openpyxl (Debian's python3-openpyxl)
# finds the sheets, number formats, formulas with their values, charts, colour scale, page
# set-up and properties, and the figures equal the CSV export's; LibreOffice Calc opens the
# workbook and its CSV of the month sheet holds the same figures; failures leave no file.
# Skipped (77) without openpyxl; the Calc part is skipped without soffice.
set -euo pipefail
cli=${PELNOR_CLI:?}
fixtures=$1
here=$(dirname "$0")
python=/usr/bin/python3
"$python" -c 'import openpyxl' 2> /dev/null || { echo "python3-openpyxl is not installed: skipped"; exit 77; }
check() { "$python" "$here/workbook_check.py" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Device 12 with April 2024, a company name in the settings.
mkdir -p "$work/root/DATA/00012"
"$cli" restore "$fixtures/master.json" "$work/root/MCDATA.MST"
"$cli" restore "$fixtures/month.json" "$work/root/DATA/00012/D202404.dmd"
# The report's labels, CorpName among them, are in system.ini beside the settings file.
printf '[Report]\r\nCorpName=%s\r\n' "$(printf '株式会社ペルノー' | iconv -f UTF-8 -t CP932)" > "$work/system.ini"
run() { "$cli" "$1" --root "$work/root" --ini "$work/Pelnor.INI" "${@:2}"; }

run export-csv --device 12 --date 2024-04 --out "$work/month.csv" > /dev/null
run export-csv --device 12 --date 2024-04 --view analysis --out "$work/heat.csv" > /dev/null
run export-xlsx --device 12 --date 2024-04 --out "$work/month.xlsx"
check month "$work/month.xlsx" "$work/month.csv" "$work/heat.csv" 株式会社ペルノー

# A year (its sheet and twelve months) and a fiscal year, April 2024 to March 2025, with an
# emission factor entered.
run energy-factors --co2-factor 0.000441 > /dev/null
run export-csv --device 12 --date 2025-03 --kind year --out "$work/year.csv" > /dev/null
run export-xlsx --device 12 --date 2025-03 --kind year --out "$work/year.xlsx"
check year "$work/year.xlsx" "$work/year.csv"
run export-csv --device 12 --kind fiscal --year 2024 --out "$work/fiscal.csv" > /dev/null
grep -q '^2024/05, 欠測' <(iconv -f CP932 -t UTF-8 "$work/fiscal.csv")
grep -q '^CO2排出係数\[t-CO2/kWh\], 0.000441' <(iconv -f CP932 -t UTF-8 "$work/fiscal.csv")
check fiscal "$work/year.xlsx" "$work/fiscal.csv"
run export-xlsx --device 12 --kind fiscal --year 2024 --out "$work/fiscal.xlsx"
check fiscal "$work/fiscal.xlsx" "$work/fiscal.csv"

# Wrong requests are refused before anything is read.
for args in "--kind fiscal --date 2024-04" "--from 2024-05 --to 2024-04" "--date 2024-04 --year 2024"; do
  set +e
  run export-xlsx --device 12 $args --out "$work/refused.xlsx" 2> "$work/err"
  code=$?
  set -e
  [ "$code" = 2 ] || { echo "export-xlsx $args: exit $code" >&2; exit 1; }
done
[ ! -e "$work/refused.xlsx" ]

# A workbook that cannot be made or saved: exit 1, the reason said, nothing in the target's
# place, and a workbook there before stays as it was.
cp "$work/month.xlsx" "$work/kept.xlsx"
set +e
TMPDIR=$work/no-such-folder run export-xlsx --device 12 --date 2024-04 --out "$work/kept.xlsx" 2> "$work/err"
code=$?
set -e
[ "$code" = 1 ] || { echo "without a temporary folder: exit $code" >&2; exit 1; }
grep -q 'Excelファイルを作成出来ませんでした' "$work/err" || { cat "$work/err" >&2; exit 1; }
cmp "$work/kept.xlsx" "$work/month.xlsx"
set +e
run export-xlsx --device 12 --date 2024-04 --out "$work/no-such-folder/a.xlsx" 2> "$work/err"
code=$?
set -e
[ "$code" = 1 ] && [ -s "$work/err" ] && [ ! -e "$work/no-such-folder" ] || {
  echo "into a missing folder: exit $code" >&2; cat "$work/err" >&2; exit 1; }
! ls "$work"/*.tmp "$work"/.*.tmp 2> /dev/null

if command -v soffice > /dev/null; then
  # Every sheet to its own CSV (-1), raw values rather than as shown (token 9 false).
  HOME="$work" soffice --headless \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' \
    --outdir "$work/calc" "$work/month.xlsx" > /dev/null 2>&1
  sheet=$(ls "$work/calc" | grep -F '2024年04月.csv' | grep -v 30分値)
  check calc "$work/calc/$sheet" "$work/month.csv"
else
  echo "soffice is not installed: the Calc part skipped"
fi
echo "workbook ok"
