#!/usr/bin/env bash
# Starts a print server of our own in FOLDER: its configuration, socket, spool, cache, state and
# logs all live there. Two queues write every PDF job they receive, unchanged, to a file:
# "Scrivlet_A4" (the default, A4 paper) to FOLDER/output/Scrivlet_A4.pdf and "Scrivlet_Letter"
# (Letter paper) to FOLDER/output/Scrivlet_Letter.pdf. Prints the socket's path once the server
# answers; the server's process id is in FOLDER/cupsd.pid. Exits 2 when the machine has no cupsd.
# Usage: private-cupsd.sh FOLDER [SETTING...]   (each SETTING one more line of cupsd.conf)
set -euo pipefail
folder=$1
shift
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd" ] || { echo "no cupsd on this machine" >&2; exit 2; }

mkdir -p "$folder"/{conf/ppd,spool/tmp,cache,state,log,output,bin/filter}
# The queues' output is written by the server's unprivileged user.
chmod 0755 "$folder"
chmod 0777 "$folder/output"
socket=$folder/cups.sock

# A queue without a filter sends nothing to a file device, so each queue has one filter that
# passes the PDF through. The server runs programs from its own folder (the system's helpers
# beside ours) and only when root owns them and nobody else may write them.
for part in daemon backend notifier; do ln -sfn "/usr/lib/cups/$part" "$folder/bin/$part"; done
printf '#!/bin/sh\nif [ -n "$6" ]; then exec cat "$6"; else exec cat; fi\n' \
    > "$folder/bin/filter/passthrough"
chmod 0755 "$folder/bin" "$folder/bin/filter" "$folder/bin/filter/passthrough"

# write_ppd QUEUE PAPER "WIDTH HEIGHT"
write_ppd() {
    cat > "$folder/conf/ppd/$1.ppd" <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "SCRTEST.PPD"
*Manufacturer: "Scrivlet"
*Product: "(Test queue)"
*ModelName: "Scrivlet test queue"
*ShortNickName: "Scrivlet test queue"
*NickName: "Scrivlet test queue"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 passthrough"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: $2
*PageSize $2/$2: "<</PageSize[$3]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: $2
*PageRegion $2/$2: "<</PageSize[$3]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: $2
*ImageableArea $2/$2: "0 0 $3"
*DefaultPaperDimension: $2
*PaperDimension $2/$2: "$3"
PPD
}
write_ppd Scrivlet_A4 A4 "595 842"
write_ppd Scrivlet_Letter Letter "612 792"

cat > "$folder/conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $folder/conf
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
AccessLog $folder/log/access_log
ErrorLog $folder/log/error_log
PageLog $folder/log/page_log
ServerBin $folder/bin
DataDir /usr/share/cups
CONF

cat > "$folder/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel info
Browsing No
DefaultAuthType None
WebInterface No
PreserveJobHistory Yes
PreserveJobFiles No
DefaultPolicy open
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
for setting in "$@"; do echo "$setting" >> "$folder/conf/cupsd.conf"; done

cat > "$folder/conf/printers.conf" <<CONF
<DefaultPrinter Scrivlet_A4>
PrinterId 1
Info Scrivlet test queue, A4
DeviceURI file://$folder/output/Scrivlet_A4.pdf
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
<Printer Scrivlet_Letter>
PrinterId 2
Info Scrivlet test queue, Letter
DeviceURI file://$folder/output/Scrivlet_Letter.pdf
State Idle
Accepting Yes
Shared No
</Printer>
CONF

"$cupsd" -f -c "$folder/conf/cupsd.conf" -s "$folder/conf/cups-files.conf" \
    > "$folder/log/cupsd.out" 2>&1 &
echo $! > "$folder/cupsd.pid"

for _ in $(seq 100); do
    if [ -S "$socket" ] && CUPS_SERVER=$socket lpstat -r > /dev/null 2>&1; then
        echo "$socket"
        exit 0
    fi
    sleep 0.05
done
echo "cupsd did not answer on $socket" >&2
cat "$folder/log/cupsd.out" "$folder/log/error_log" >&2 2>/dev/null || true
exit 1
