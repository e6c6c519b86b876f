#!/usr/bin/env bash
# Self-test of bms-simulator: starts it, speaks to it as the PC would over TCP
# (bash /dev/tcp) and, when socat is installed, over a pseudo-terminal, and
# checks every reply. Exits non-zero when a reply is wrong or missing.
#
#   selftest.sh [path/to/bms-simulator]
set -u
export LC_ALL=C

simulator=${1:-${BMS_SIMULATOR:-./bms-simulator}}
[[ -x $simulator ]] || { echo "selftest: no executable at $simulator" >&2; exit 2; }

work=$(mktemp -d)
failures=0
sim_pid=
socat_pid=
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null
    [[ -n $socat_pid ]] && kill "$socat_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- talking to the simulator ---------------------------------------------

# Unrequested frames of the optional modules are off unless the first argument is "live".
start_simulator() {  # [live] extra options...
    local quiet=--no-module-frames
    if [[ ${1-} == live ]]; then quiet=; shift; fi
    rm -f "$work/port"
    "$simulator" --tcp 0 --port-file "$work/port" --exit-after 30 --record "$work/record" $quiet \
        "$@" >"$work/stdout" 2>"$work/stderr" &
    sim_pid=$!
    for _ in $(seq 50); do [[ -s $work/port ]] && break; sleep 0.1; done
    [[ -s $work/port ]] || { fail "simulator did not start: $(cat "$work/stderr")"; exit 1; }
    port=$(<"$work/port")
}

stop_simulator() {
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=
}

connect() { exec 3<>"/dev/tcp/127.0.0.1/$port" || { fail "cannot connect"; exit 1; }; }
disconnect() { exec 3>&-; }

send() { printf '%s\r\n' "$1" >&3; }

# Reads the next line into $reply without its CR LF; a line without CR fails.
next_reply() {
    reply=
    if ! IFS= read -r -t 3 reply <&3; then
        fail "no reply (expected $1)"
        return 1
    fi
    if [[ $reply != *$'\r' ]]; then
        fail "reply without CR LF: $reply"
    fi
    reply=${reply%$'\r'}
}

expect() {  # exact expected line
    next_reply "$1" || return
    [[ $reply == "$1" ]] || fail "expected '$1', got '$reply'"
}

expect_match() {  # regular expression for the whole line
    next_reply "$1" || return 1
    [[ $reply =~ ^$1$ ]] || { fail "expected /$1/, got '$reply'"; return 1; }
}

# G1,G2,G3 as the PC encodes a password: length byte, then eleven bytes filled
# with '0'.
password_groups() {
    local password=$1 hex i
    hex=$(printf '%02X' "${#password}")
    for ((i = 0; i < 11; i++)); do
        if ((i < ${#password})); then hex+=$(printf '%02X' "'${password:i:1}"); else hex+=30; fi
    done
    echo "${hex:0:8},${hex:8:8},${hex:16:8}"
}

# Whole-number part of an IEEE-754 single given as 8 hex digits.
float_whole() {
    local bits=$((16#$1)) e m value
    e=$(((bits >> 23) & 255))
    m=$(((bits & 0x7FFFFF) | 0x800000))
    if ((e < 127)); then value=0; elif ((e <= 150)); then value=$((m >> (150 - e))); else value=$((m << (e - 150))); fi
    ((bits >> 31)) && value=$((-value))
    echo "$value"
}

in_range() {  # what value low high
    (($2 >= $3 && $2 <= $4)) || fail "$1 = $2, outside $3..$4"
}

B=05F5E100  # the BMC number 100000000 as the PC sends it
hex='[0-9A-F]{8}'

# --- Remote network: hello, password, poll, cell info, parameters -----------

start_simulator --network remote --password 123456 --bics 3
connect

send "T,$B,S1,"
expect "T,$B,S2,"
expect "T,$B,B,"
send "T,$B,S1,"                      # later hellos get S2 but no second B
expect "T,$B,S2,"

send "T,$B,SC,$(password_groups 654321),"
expect "T,$B,D,0,"
for groups in "0C313233,34353637,38393031" \
              "06313233,34353600,00000000" \
              "06313233,34353630,3030303" \
              "06313233,34353630"; do      # too long, NUL fill, short group, two groups
    send "T,$B,SC,$groups,"
    expect "T,$B,D,0,"
done
send "T,$B,SC,$(password_groups 123456),"
expect "T,$B,D,1,"

# Status poll: the five run-status frames in order, values a pack could have.
send "T,$B,S5,"
for id in 09A10001 09A10002 09A10003 09A10004 09A10005; do
    expect_match "T,$B,7,$id,($hex),($hex)," || continue
    w1=${BASH_REMATCH[1]} w2=${BASH_REMATCH[2]}
    case $id in
    09A10003)
        in_range "current (A)" "$(float_whole "$w1")" -30 -5
        in_range "pack voltage (V)" "$(float_whole "$w2")" 150 165 ;;
    09A10004)
        status=$((16#${w1:0:4}))
        in_range "SOC (0.1 %)" $((status & 0x3FF)) 50 1000
        ((status & 0x8000)) || fail "main contactor bit clear"
        high=$((16#${w1:4:4})) low=$((16#${w2:0:4}))
        in_range "highest cell (mV)" "$high" 3200 3400
        in_range "lowest cell (mV)" "$low" 3200 "$high"
        in_range "highest cell temperature" $((16#${w2:4:2})) 15 40 ;;
    09A10005)
        [[ ${w1:0:4} == 0000 ]] || fail "fault/warning bits ${w1:0:4}, expected 0000"
        (((16#${w2:2:4} & 0x4000))) || fail "time estimate not marked valid"
        [[ ${w2:6:2} == 3D ]] || fail "12 V supply byte ${w2:6:2}, expected 3D (12.6 V)" ;;
    esac
done

send "T,$B,S6,09A00100,FFFFFFFF,FFFFFFFF,"
expect "T,$B,7,09A10101,03FFFFFF,FFFFFFFF,"

# Cell info of BIC 2: seven frames 09A11k02.
send "T,$B,S6,09A01002,FFFFFFFF,FFFFFFFF,"
expect_match "T,$B,7,09A11102,1008[0-9A-F]{4},[0-9A-F]{2}FF8000,"
for k in 2 3 4 5; do
    expect_match "T,$B,7,09A11${k}02,($hex),($hex)," || continue
    cells=${BASH_REMATCH[1]}${BASH_REMATCH[2]}
    for i in 0 4 8 12; do in_range "BIC 2 cell voltage" $((16#${cells:i:4})) 3200 3400; done
done
for k in 6 7; do
    expect_match "T,$B,7,09A11${k}02,([0-9A-F]{2})FF([0-9A-F]{2})FF,([0-9A-F]{2})FF([0-9A-F]{2})FF," || continue
    for t in 1 2 3 4; do in_range "BIC 2 temperature" $((16#${BASH_REMATCH[t]})) 15 40; done
done
send "T,$B,S6,09A01002,FFFFFFFF,FFFFFFFF,"    # the next frame 1 carries the sensor mask
expect_match "T,$B,7,09A11102,1008[0-9A-F]{4},[0-9A-F]{2}FF0000,"
for k in 2 3 4 5 6 7; do expect_match "T,$B,7,09A11${k}02,$hex,$hex,"; done

# Lines that get no answer; each is followed by a request whose answer must be
# the very next line, so a stray answer or a crash shows.
for ignored in "T,$B,S6,09A01004,FFFFFFFF,FFFFFFFF," \
               "T,$B,S6,09A01000,FFFFFFFF,FFFFFFFF," \
               "T,$B,S6,09a00100,FFFFFFFF,FFFFFFFF," \
               "T,$B,S6,09A00100,FFFFFFFF,FFFFFFFF" \
               "T,$B,S6,09A00190,0CFFFFFF,FFFFFFFF," \
               "T,$B,S6,09A00192,0905FFFF,0000FFFF," \
               "T,$B,S6,09A12345,FFFFFFFF,FFFFFFFF," \
               "X,$B,S5," "T,0000,S5," "T,$B,S9," "garbage" ""; do
    send "$ignored"
    send "T,$B,S6,09A00100,FFFFFFFF,FFFFFFFF,"
    expect "T,$B,7,09A10101,03FFFFFF,FFFFFFFF," || echo "  after: $ignored" >&2
done
printf 'T,%s,S5,\n' "$B" >&3                 # LF without CR
printf 'T,%s,S6,09A00100,\0FFFFFFF,FFFFFFFF,\r\n' "$B" >&3
send "T,$B,S6,09A00100,FFFFFFFF,FFFFFFFF,"
expect "T,$B,7,09A10101,03FFFFFF,FFFFFFFF,"

# Parameters: a save is acknowledged with item + AA and a read returns it
# (each saved value differs from the one the simulator starts with).
while read -r save ack read_request answer; do
    send "T,$B,S6,$save,"
    expect "T,$B,7,$ack,"
    send "T,$B,S6,$read_request,"
    expect "T,$B,7,$answer,"
done <<'TABLE'
09A00192,099CFFFF,FFFFFFFF 09A10193,09AAFFFF,FFFFFFFF 09A00190,09FFFFFF,FFFFFFFF 09A10191,099CFFFF,FFFFFFFF
09A00182,000E10FF,FFFFFFFF 09A10183,00AAFFFF,FFFFFFFF 09A00180,00FFFFFF,FFFFFFFF 09A10181,000E10FF,FFFFFFFF
09A00132,00FFFFFF,43480000 09A10133,00AAFFFF,FFFFFFFF 09A00130,00FFFFFF,FFFFFFFF 09A10131,00FFFFFF,43480000
09A00162,0301FFFF,FFFFFFFF 09A10163,03AAFFFF,FFFFFFFF 09A00160,03FFFFFF,FFFFFFFF 09A10161,0301FFFF,FFFFFFFF
09A00176,0F00FFFF,FFFFFFFF 09A10177,AAFFFFFF,FFFFFFFF 09A00174,FFFFFFFF,FFFFFFFF 09A10175,0F00FFFF,FFFFFFFF
09A00102,05FFFFFF,FFFFFFFF 09A10103,AAFFFFFF,FFFFFFFF 09A00100,FFFFFFFF,FFFFFFFF 09A10101,05FFFFFF,FFFFFFFF
09A00102,00FFFFFF,FFFFFFFF 09A10103,00FFFFFF,FFFFFFFF 09A00100,FFFFFFFF,FFFFFFFF 09A10101,05FFFFFF,FFFFFFFF
TABLE
send "T,$B,S6,09A01005,FFFFFFFF,FFFFFFFF,"   # BIC 5 exists now
expect_match "T,$B,7,09A11105,$hex,$hex,"
for k in 2 3 4 5 6 7; do expect_match "T,$B,7,09A11${k}05,$hex,$hex,"; done

# Detection calibration: the values and the zero are kept, a method-2 step multiplies, a factor
# that is not positive and a zero outside 20000..40000 get no "AA". BIC configuration: each
# addressed BIC answers with its address; counts and masks are kept in either identifier form.
while read -r request answer; do
    send "T,$B,S6,$request,"
    expect "T,$B,7,$answer,"
done <<'TABLE'
09A0011E,00FFFFFF,3F1C4135 09A1011F,AAFFFFFF,FFFFFFFF
09A0011C,FFFFFFFF,FFFFFFFF 09A1011D,3F1C4135,FFFFFFFF
09A0011E,01FFFFFF,40000000 09A1011F,AAFFFFFF,FFFFFFFF
09A0011C,FFFFFFFF,FFFFFFFF 09A1011D,3F9C4135,FFFFFFFF
09A0011A,00FFFFFF,00000000 09A1011B,00FFFFFF,FFFFFFFF
09A00118,FFFFFFFF,FFFFFFFF 09A10119,3BCA80C2,FFFFFFFF
09A00122,017530FF,FFFFFFFF 09A10123,AAFFFFFF,FFFFFFFF
09A00120,FFFFFFFF,FFFFFFFF 09A10121,75300000,FFFFFFFF
09A00122,019C41FF,FFFFFFFF 09A10123,00FFFFFF,FFFFFFFF
09A00122,00FFFFFF,FFFFFFFF 09A10123,AAFFFFFF,FFFFFFFF
09A00120,FFFFFFFF,FFFFFFFF 09A10121,7FF90000,FFFFFFFF
09A02402,010200FF,0005FFFF 09A12502,010200AA,FFFFFFFF
09A02402,000200FF,FFFFFFFF 09A12502,000200AA,0005FFFF
09A02403,010101FF,0CFFFFFF 09A12503,010101AA,FFFFFFFF
09A02403,000101FF,FFFFFFFF 09A12503,000101AA,0CFFFFFF
09A02603,0AFFFFFF,FFFFFFFF 09A12703,AAFFFFFF,FFFFFFFF
09A02403,FFFFFFFF,FFFFFFFF 09A12503,0AFFFFFF,FFFFFFFF
09A02A03,09FFFFFF,FFFFFFFF 09A12B03,00FFFFFF,FFFFFFFF
09A02803,FFFFFFFF,FFFFFFFF 09A12903,08FFFFFF,FFFFFFFF
09A02403,000000FF,FFFFFFFF 09A12503,000000AA,00010205
TABLE
# BIC calibration: the reference is kept per BIC (2000..3000 mV), a cell the BIC lacks is refused.
# Factory rows: kept and read back by the counter requests.
while read -r request answer; do
    send "T,$B,S6,$request,"
    expect "T,$B,7,$answer,"
done <<'TABLE'
09A02C05,FFFFFFFF,FFFFFFFF 09A12D05,09BFFFFF,FFFFFFFF
09A02E05,0009C4FF,FFFFFFFF 09A12F05,AAFFFFFF,FFFFFFFF
09A02C05,FFFFFFFF,FFFFFFFF 09A12D05,09C4FFFF,FFFFFFFF
09A02E05,000100FF,FFFFFFFF 09A12F05,00FFFFFF,FFFFFFFF
09A02E05,010CF103,FFFFFFFF 09A12F05,AAFFFFFF,FFFFFFFF
09A02E03,010CF10F,FFFFFFFF 09A12F03,00FFFFFF,FFFFFFFF
09A03002,00000E10,FFFFFFFF 09A13003,AAFFFFFF,FFFFFFFF
09A00024,FFFFFFFF,FFFFFFFF 09A10025,00000E10,FFFFFFFF
09A03004,000003E8,3F000000 09A13005,AAFFFFFF,FFFFFFFF
09A0002E,FFFFFFFF,FFFFFFFF 09A1002F,000003E8,3F000000
09A00038,FFFFFFFF,FFFFFFFF 09A10039,00000000,00000000
09A03000,05F5E101,FFFFFFFF 09A13001,AAFFFFFF,FFFFFFFF
TABLE
send "T,$B,S6,09A01003,FFFFFFFF,FFFFFFFF,"   # BIC 3 now reports 10 cells
expect_match "T,$B,7,09A11103,0A08[0-9A-F]{4},$hex,"
for k in 2 3 4 5 6 7; do expect_match "T,$B,7,09A11${k}03,$hex,$hex,"; done
send "T,$B,S6,09A02000,FFFFFFFF,FFFFFFFF,"   # every installed BIC answers the address read
for a in 01 02 03 04 05; do expect "T,$B,7,09A121$a,${a}FFFFFF,FFFFFFFF,"; done

# Password change: E with good groups changes it, malformed groups do not.
send "T,$B,SE,$(password_groups abc),"
expect "T,$B,F,1,"
send "T,$B,SE,0C313233,34353637,38393031,"
expect "T,$B,F,0,"
send "T,$B,SC,$(password_groups 123456),"
expect "T,$B,D,0,"
send "T,$B,SC,$(password_groups abc),"
expect "T,$B,D,1,"
disconnect

# The next client is accepted after a close and is asked for the password again;
# lines carry the PC's own BMC number back.
connect
send "T,0000002A,S1,"
expect "T,0000002A,S2,"
expect "T,0000002A,B,"
send "T,0000002A,SC,$(password_groups abc),"   # the changed password is kept
expect "T,0000002A,D,1,"
disconnect
stop_simulator

# Every received line was recorded raw, CR included, garbage too.
grep -q $'^garbage\r$' "$work/record" || fail "record lacks the garbage line"
grep -q $'^T,05F5E100,S1,\r$' "$work/record" || fail "record lacks the hello line"
grep -q $'^T,05F5E100,S5,$' "$work/record" || fail "record lacks the line without CR"
[[ $(grep -c 'S6,09A00100,FFFFFFFF,FFFFFFFF,' "$work/record") -ge 15 ]] || fail "record misses requests"

# --- Direct network with --bmc and --ask-password --------------------------

rm -f "$work/record"
start_simulator --network direct --bmc 42 --ask-password --password ''
connect
expect "T,0000002A,B,"                          # at once, before any line
send "T,$B,C,$(password_groups ''),"
expect "T,0000002A,D,1,"
send "T,$B,6,09A00100,FFFFFFFF,FFFFFFFF,"
expect "T,0000002A,7,09A10101,03FFFFFF,FFFFFFFF,"
send "T,$B,5,"
for id in 09A10001 09A10002 09A10003 09A10004 09A10005; do expect_match "T,0000002A,7,$id,$hex,$hex,"; done
disconnect
stop_simulator

# --- Flood: a bounded burst with a gap-free sequence field -------------------

start_simulator --flood 400 --flood-seconds 1 --bics 2
connect
count=0
last=0
while IFS= read -r -t 3 line <&3; do
    IFS=, read -r t bmc kind id w1 w2 sequence rest <<<"${line%$'\r'}"
    [[ $t,$kind == T,7 && $id =~ ^09A1 && $w1 =~ ^$hex$ && $w2 =~ ^$hex$ ]] || fail "flood line '$line'"
    ((sequence == last + 1)) || fail "flood sequence $sequence after $last"
    last=$sequence
    count=$((count + 1))
    ((count == 400)) && break
done
sleep 0.3
[[ $(<"$work/stdout") == 400 ]] || fail "flood printed '$(<"$work/stdout")', expected 400 (received $count)"
disconnect
stop_simulator

# --- Register modules: MPPT, charger module, parallel unit ---------------------

# Reads lines until one matches the regular expression (other frames keep coming meanwhile).
wait_for() {  # regex seconds
    # The bound is generous (twice the pace plus 3 s) so a loaded machine does not fail the check;
    # a matching line ends the wait at once.
    local deadline=$((SECONDS + 2 * $2 + 3))
    while ((SECONDS <= deadline)); do
        IFS= read -r -t 1 reply <&3 || continue
        reply=${reply%$'\r'}
        [[ $reply =~ ^$1$ ]] && return 0
    done
    fail "no line /$1/ within $2 s"
    return 1
}

start_simulator
connect
send "T,$B,6,09A21060,01000000,00000000,"      # firmware: four-byte read reply
expect "T,$B,7,09A21070,31000000,00010203,"
send "T,$B,6,09A21060,82000000,05000000,"      # installed count: write echoed, then read back
expect "T,$B,7,09A21070,82000000,05000000,"
send "T,$B,6,09A21060,92000000,00050000,"      # wrong size code: no answer
send "T,$B,6,09A21060,81000000,05000000,"      # read-only register: no answer
send "T,$B,6,09A21060,02000007,00000000,"      # the MPPT has no register 7: no answer
send "T,$B,6,09A21060,02000000,00000000,"
expect "T,$B,7,09A21070,02000000,05000000,"
send "T,$B,6,09A210A0,0200000B,00000000,"      # charger module maximum voltage 750.0
expect "T,$B,7,09A210B0,3200000B,443B8000,"
send "T,$B,6,09A210A0,B2000007,43480000,"      # minimum voltage 200.0
expect "T,$B,7,09A210B0,B2000007,43480000,"
send "T,$B,6,09A0FFF0,820000000,2A000000,"     # malformed word: ignored by the line check
send "T,$B,6,09A0FFF0,82000000,2A000000,"      # parallel address 42
expect "T,$B,7,09A1FFF1,82000000,2A000000,"
send "T,$B,6,09A0FFF0,02000000,00000000,"
expect "T,$B,7,09A1FFF1,02000000,2A000000,"
# PCS, EMS and the insulation monitor (the latter in both word layouts).
while read -r request answer; do
    send "T,$B,6,$request,"
    [[ $answer == - ]] || expect "T,$B,7,$answer,"
done <<'TABLE'
09A21040,02000001,00000000 09A21050,02000001,0A000000
09A21040,82000001,1E000000 09A21050,82000001,1E000000
09A21040,82000003,01000000 -
09A21040,02000001,00000000 09A21050,02000001,1E000000
09A21000,80000009,03000000 09A21010,80000009,03000000
09A21000,00000009,00000000 09A21010,00000009,03000000
09A0FB02,B2000004,41200000 09A1FB03,B2000004,41200000
09A0FB02,00000400,FFFFFFFF 09A1FB03,00000400,41200000
09A0FB02,00000883,42C80000 09A1FB03,00000883,42C80000
09A0FB02,02000008,00000000 09A1FB03,32000008,42C80000
09A0FB04,00000000,FFFFFFFF 09A1FB05,00000000,00002711
TABLE
disconnect
stop_simulator

# --- Heating/cooling module and DC meters ------------------------------------

start_simulator
connect
send "T,$B,6,09A0FE10,0000FFFF,FFFFFFFF,"      # kept cooling-on temperature 35
expect "T,$B,7,09A1FE11,0000AA23,FFFFFFFF,"
send "T,$B,6,09A0FE10,010000F6,FFFFFFFF,"      # kept -10: acknowledged with its value
expect "T,$B,7,09A1FE11,0100AAF6,FFFFFFFF,"
send "T,$B,6,09A0FE12,0000FFFF,FFFFFFFF,"      # the temporary value follows the kept one
expect "T,$B,7,09A1FE13,0000AAF6,FFFFFFFF,"
send "T,$B,6,09A0FE12,01000014,FFFFFFFF,"      # temporary 20 is beyond the excess of 5: no answer
send "T,$B,6,09A0FE12,0007FFFF,FFFFFFFF,"      # item 07 exists only as a kept setting: no answer
send "T,$B,6,09A0FE10,01040079,FFFFFFFF,"      # temperature difference 121 out of range: no answer
send "T,$B,6,09A0FE12,010000F8,FFFFFFFF,"      # temporary -8 within the excess
expect "T,$B,7,09A1FE13,0100AAF8,FFFFFFFF,"
send "T,$B,6,09A210C0,34000008,00000000,"      # meter 0 forward total 2048.5 kWh: fraction x 1000
expect_match "T,$B,7,09A210D0,34000008,$hex,"
send "T,$B,6,09A210C0,3400000C,00000000,"      # and its whole kWh
expect "T,$B,7,09A210D0,3400000C,00000800,"
send "T,$B,6,09A210C1,B400001C,00000834,"      # meter 1 subtotal-1 base whole part written, read back
expect "T,$B,7,09A210D1,B400001C,00000834,"
send "T,$B,6,09A210C1,3400001C,00000000,"
expect "T,$B,7,09A210D1,3400001C,00000834,"
send "T,$B,6,09A210C5,34000000,00000000,"      # no meter 5: no answer
send "T,$B,6,09A210CF,0200000E,00000000,"      # voltage range 81
expect "T,$B,7,09A210DF,0200000E,42A20000,"
send "T,$B,6,09A210CF,82000000,0F000000,"      # module ID 15 out of range: no answer
send "T,$B,6,09A210CF,82000004,05000000,"      # report period 5 s
expect "T,$B,7,09A210DF,82000004,05000000,"
disconnect
stop_simulator

start_simulator live
connect
wait_for "T,$B,7,09A1FE0F,0[0246]FFFFFF,FFFFFFFF," 3
wait_for "T,$B,7,09A210D2,34000000,$hex," 3
disconnect
stop_simulator

# Live: status frames once a second; the delivered current follows the EMS command, the fault bit
# follows contradicting settings.
start_simulator live
connect
wait_for "T,$B,7,09A21071,00000000,00000000," 3
wait_for "T,$B,7,09A210B1,00000000,00000000," 3
send "T,$B,6,09A21061,41F00000,42480000,"      # EMS: 30 A at 50 V
wait_for "T,$B,7,09A21071,00000000,41F00000," 3
send "T,$B,6,09A21060,B0000000,42C80000,"      # adjusted 100 A above the maximum 60 A
wait_for "T,$B,7,09A21070,B0000000,42C80000," 3
wait_for "T,$B,7,09A21071,80000000,41F00000," 3
send "T,$B,6,09A10001,41200000,42480000,"      # the BMS frame is not followed while unlinked
wait_for "T,$B,7,09A21071,80000000,41F00000," 3
# The EMS countdown runs the PCS command at the adjusted power; the insulation report comes unasked
# and on the read-all request, with its alarm bit once the warning value is low enough.
send "T,$B,6,09A21000,8000000A,05000000,"
wait_for "T,$B,7,09A21041,80000002,47C35000," 3
send "T,$B,6,09A0FB02,B2000004,3F800000,"      # warning from 1 mA
wait_for "T,$B,7,09A0FB00,01000000,$hex," 3
send "T,$B,6,09A0FAFF,FFFFFFFF,FFFFFFFF,"
wait_for "T,$B,7,09A0FB00,01000000,$hex," 1
disconnect
stop_simulator

# --- Environment sensors, switch outputs, GPS ------------------------------------

start_simulator
connect
send "T,$B,6,09A20010,B0000030,00002710,"      # switch 3 on for 10 s: echoed
expect "T,$B,7,09A20011,B0000030,00002710,"
send "T,$B,6,09A20010,B0000035,FFFFFFFF,"      # no switch's register: no answer
send "T,$B,6,09A20010,82000001,11000000,"      # initial output 17
expect "T,$B,7,09A20011,82000001,11000000,"
send "T,$B,6,09A20010,01000000,00000000,"      # software version
expect "T,$B,7,09A20011,31000000,0000012C,"
send "T,$B,6,09A20010,030001FE,0000001E,"      # older words: switch 3 on for 30 s
expect "T,$B,7,09A20011,03AA01FE,0000001E,"
send "T,$B,6,09A20010,00FF0100,00FEFFFF,"      # older address start number 254
expect "T,$B,7,09A20011,00FF0100,AAFEFFFF,"
send "T,$B,6,09A20010,00FF0000,FFFFFFFF,"
expect "T,$B,7,09A20011,00FF0000,AAFEFFFF,"
send "T,$B,6,09A20014,82000000,07000000,"      # environment start number 7
expect "T,$B,7,09A20015,82000000,07000000,"
send "T,$B,6,09A20014,01000000,00000000,"
expect "T,$B,7,09A20015,31000000,00000105,"
send "T,$B,6,09A20016,10FFFFFF,FFFFFFFF,"      # GPS: no answer frame
disconnect
stop_simulator

# Live: readings in the layout last asked for; GPS records while reporting.
start_simulator live
connect
send "T,$B,6,09A20014,02000000,00000000,"
wait_for "T,$B,7,09A20015,02000000,01000000," 3
wait_for "T,$B,7,09A20015,00000004,0[0-9A-F]{3}FF[0-9A-F]{2}," 3
send "T,$B,6,09A20016,1005FFFF,FFFFFFFF,"
wait_for "T,$B,7,09A20017,1000[0-9A-F]{4},[0-9A-F]{8}," 3
wait_for "T,$B,7,09A20017,11000F76,3F0[0-9A-F]{5}," 3
wait_for "T,$B,7,09A20017,12802D64,3E[0-9A-F]{6}," 6
disconnect
# A new link starts afresh: a peer that asks nothing (an older release's window) gets each reading
# in both layouts, whatever the previous peer asked for.
connect
wait_for "T,$B,7,09A20015,00000004,0[0-9A-F]{3}FF[0-9A-F]{2}," 3
wait_for "T,$B,7,09A20015,0400[0-9A-F]{4},FF[0-9A-F]{2}FFFF," 3
disconnect
stop_simulator

# --- Radio link and AC meters ---------------------------------------------------

start_simulator
connect
while read -r request answer; do
    send "T,$B,6,$request,"
    [[ $answer == - ]] || expect "T,$B,7,$answer,"
done <<'TABLE'
09A2000E,80000005,7D000000 09A2000F,80000005,7D000000
09A2000E,00000005,00000000 09A2000F,00000005,7D000000
09A2000E,B2000000,075BCD15 09A2000F,B2000000,075BCD15
09A2000E,0200FFFF,FFFFFFFF 09A2000F,0200AAFF,075BCD15
09A2000E,0101FFFF,00000009 09A2000F,0101AAFF,00000009
09A2000E,00000004,00000000 09A2000F,00000004,09000000
09A2000E,03000000,00000000 09A2000F,33000000,00010002
09A2000E,02000010,00000000 -
09A2102F,92000004,03E80000 09A2103F,92000004,03E80000
09A2102F,02000004,00000000 09A2103F,12000004,03E80000
09A2102F,02000016,00000000 09A2103F,32000016,00FFFF03
09A2102F,B2000006,40000000 09A2103F,B2000006,40000000
09A21020,80000000,07000000 -
TABLE
send "T,$B,6,09A21020,80000000,03000000,"      # frequency
expect_match "T,$B,7,09A21030,03000000,$hex,"
send "T,$B,6,09A21020,80000000,14000000,"      # forward energy: base, then the ratio 2.00
expect_match "T,$B,7,09A21030,14000000,$hex,"
expect "T,$B,7,09A21030,14010000,000000C8,"
disconnect
stop_simulator

start_simulator live
connect
wait_for "T,$B,7,09A21030,03000000,$hex," 3
wait_for "T,$B,7,09A21032,00020000,$hex," 3
wait_for "T,$B,7,09A20020,01000000,$hex," 3
disconnect
stop_simulator

# --- Charger control module: settings kept, pause state, calibration, reply forms ---

start_simulator
connect
while read -r request answer; do
    send "T,$B,6,$request,"
    if [[ $answer == - ]]; then
        send "T,$B,6,09A0FA1C,FFFFFFFF,FFFFFFFF,"   # the next answer must be this read's
        expect_match "T,$B,7,09A1FA1D,[0-9A-F]{4}FFFF,FFFFFFFF," || echo "  after: $request" >&2
    else
        expect "T,$B,7,$answer,"
    fi
done <<'TABLE'
09A0FA10,01FFFFFF,FFFFFFFF 09A1FA11,015FFFFF,FFFFFFFF
09A0FA12,0150FFFF,FFFFFFFF 09A1FA13,01AAFFFF,FFFFFFFF
09A0FA10,01FFFFFF,FFFFFFFF 09A1FA11,0150FFFF,FFFFFFFF
09A0FA12,0260FFFF,FFFFFFFF 09A1FA13,0200FFFF,FFFFFFFF
09A0FA10,02FFFFFF,FFFFFFFF 09A1FA11,025AFFFF,FFFFFFFF
09A0FA12,0401FFFF,FFFFFFFF 09A1FA13,04AAFFFF,FFFFFFFF
09A0FA16,00FFFFFF,437A0000 09A1FA17,00AAFFFF,FFFFFFFF
09A0FA16,00FFFFFF,43C88000 09A1FA17,0000FFFF,FFFFFFFF
09A0FA14,00FFFFFF,FFFFFFFF 09A1FA15,00FFFFFF,437A0000
09A0FA1E,014E20FF,FFFFFFFF 09A1FA1F,AAFFFFFF,FFFFFFFF
09A0FA1C,FFFFFFFF,FFFFFFFF 09A1FA1D,4E20FFFF,FFFFFFFF
09A0FA1A,00FFFFFF,3A555701 09A1FA1B,AAFFFFFF,FFFFFFFF
09A0FA18,FFFFFFFF,FFFFFFFF 09A1FA19,3A555701,FFFFFFFF
09A0FA1A,01FFFFFF,00000000 09A1FA1B,00FFFFFF,FFFFFFFF
09A0FA22,FFFFFFFF,FFFFFFFF 09A1FA23,0101FFFF,FFFFFFFF
09A0FA24,0100FFFF,FFFFFFFF 09A1FA25,AAFFFFFF,FFFFFFFF
09A0FA22,FFFFFFFF,FFFFFFFF 09A1FA23,0100FFFF,FFFFFFFF
09A0FA20,05FFFFFF,FFFFFFFF 09A1FA21,0501FFFF,00000000
09A0FA36,00FFFFFF,42480000 09A1FA37,00AAFFFF,FFFFFFFF
09A0FA34,00FFFFFF,FFFFFFFF 09A1FA35,00FFFFFF,42480000
09A0FA38,00FFFFFF,FFFFFFFF 09A1FA39,00FFFFFF,0134D875
09A0FA0E,00FFFFFF,FFFFFFFF 09A1FA0F,00AAFFFF,FFFFFFFF
09A0FA12,0150FFFF,00000000 -
09A0FA10,06FFFFFF,FFFFFFFF -
09A0FA24,0102FFFF,FFFFFFFF -
TABLE
send "T,$B,6,09A0FA30,FFFFFFFF,FFFFFFFF,"      # one sensor kept since the save of item 04
expect_match "T,$B,7,09A1FA31,01[0-9A-F]{2}FFFF,FFFFFFFF,"
send "T,$B,6,09A0FA32,FFFFFFFF,FFFFFFFF,"      # paused: no current; source 01 in word 1
expect "T,$B,7,09A1FA33,01FFFFFF,00000000,"
send "T,$B,6,09A0FA24,0101FFFF,FFFFFFFF,"
expect "T,$B,7,09A1FA25,AAFFFFFF,FFFFFFFF,"
send "T,$B,6,09A0FA32,FFFFFFFF,FFFFFFFF,"      # charging again at about 50 A, read through the new range
expect_match "T,$B,7,09A1FA33,01FFFFFF,($hex)," && in_range "port current (A)" "$(float_whole "${BASH_REMATCH[1]}")" 20 30
send "T,$B,6,09A0FA26,FFFFFFFF,FFFFFFFF,"
expect_match "T,$B,7,09A1FA27,($hex),FFFFFFFF," && in_range "charger supply (V)" "$(float_whole "${BASH_REMATCH[1]}")" 12 12
disconnect
stop_simulator

# --- --exit-after ends the simulator by itself -------------------------------

"$simulator" --tcp 0 --exit-after 0.5 &
exit_pid=$!
sleep 2
if kill -0 "$exit_pid" 2>/dev/null; then
    fail "--exit-after 0.5 still running after 2 s"
    kill "$exit_pid"
fi
wait "$exit_pid" 2>/dev/null
"$simulator" --tcp 1 --serial /dev/null >/dev/null 2>&1
[[ $? == 2 ]] || fail "conflicting options were not refused with status 2"

# --- Serial link over a socat pseudo-terminal pair ---------------------------

if command -v socat >/dev/null; then
    socat pty,raw,echo=0,link="$work/tty_sim" pty,raw,echo=0,link="$work/tty_pc" 2>/dev/null &
    socat_pid=$!
    for _ in $(seq 50); do [[ -e $work/tty_sim && -e $work/tty_pc ]] && break; sleep 0.1; done
    "$simulator" --serial "$work/tty_sim" --baud 115200 --exit-after 10 --no-module-frames >/dev/null 2>"$work/stderr" &
    sim_pid=$!
    sleep 0.3
    exec 3<>"$work/tty_pc"
    send "T,$B,1,"
    expect "T,$B,S2,"
    expect "T,$B,B,"
    send "T,$B,6,09A01001,FFFFFFFF,FFFFFFFF,"
    for k in 1 2 3 4 5 6 7; do expect_match "T,$B,7,09A11${k}01,$hex,$hex,"; done
    exec 3>&-
    stop_simulator
    kill "$socat_pid" 2>/dev/null
    wait "$socat_pid" 2>/dev/null
    socat_pid=
else
    echo "selftest: socat not installed, serial link not tested" >&2
fi

if ((failures > 0)); then
    echo "selftest: $failures failure(s)" >&2
    exit 1
fi
echo "selftest: all checks passed"
