#!/usr/bin/env bats
# Copyright (c) 2026 The s7ppi authors
# SPDX-License-Identifier: MIT
#
# s7ppi publish against a real broker, which each test starts for itself on a free port of this machine.

# bats runs every test in a shell of its own and sets the variables of run.
# shellcheck disable=SC2030,SC2031,SC2154

load common
load broker

# command_for NAME PAYLOAD [OPTION...]: sends it and prints the result, without its time.
command_for() {
    mosquitto_rr -p "$broker_port" -V 5 -t "t/$1/set" -e "t/$1/set/result" -m "$2" -W 10 "${@:3}" |
        jq -c 'del(.time)'
}

# undone RESULT CAUSE ERROR HINT: what is published of a command that is not done.
undone() {
    jq -nc '[["result", "cause", "error", "hint"], $ARGS.positional] | transpose | map({(.[0]): .[1]}) | add' --args "$@"
}

tags() {
    printf '%s\n' "$@" >"$BATS_TEST_TMPDIR/tags.csv"
}

@test "each value has a topic, which late subscribers get, too" {
    broker
    tags name,address,type,scale,offset,unit Boiler,T37,i16,0.1,-10,°C 'Hall 3/Pump,V100.4' Label,VB100:str*2
    run -0 s7ppi publish --port sim --broker "$url" --topic plant/press --no-spool --count 1 "@$BATS_TEST_TMPDIR/tags.csv" \
        VB200*2
    run -0 retained plant/press/Boiler
    echo "$output"
    [ "$(jq -c 'del(.time)' <<<"$output")" = '{"value":20,"unit":"°C","quality":"good","simulated":true}' ]
    [[ "$(jq -r .time <<<"$output")" == 20[0-9][0-9]-*T*.* ]]
    [[ "$(retained 'plant/press/Hall 3/Pump')" == '{"value":true,'* ]]
    [[ "$(retained plant/press/Label)" == '{"value":"\u0011\"",'* ]]
    [[ "$(retained plant/press/VB200)" == '{"value":[0,0],'* ]]
    [ "$(retained plant/press/status)" = offline ]
    run -0 retained plant/press/health
    [ "$(jq -c '[.errors, .dropped, .connections, .simulated]' <<<"$output")" = '[{},0,1,true]' ]
}

@test "a value alone, or one message for a group, is published when that is wanted" {
    broker
    tags name,address,unit,interval Boiler,T37,°C,100 Pump,V100.4,,100 Flow,VW102,,250
    run -1 s7ppi publish --port sim --broker "$url" --topic t --no-spool --count 1 --payload plain VB100*3 VB20000 V100.4
    run -27 mosquitto_sub -p "$broker_port" -t 't/+' -W 1 -F '%t %p' --retained-only
    [[ "$output" == *'t/VB100 17,34,51'* ]]
    [[ "$output" == *'t/V100.4 1'* ]]
    [[ "$output" != *VB20000* ]]
    run -0 s7ppi publish --port sim --broker "$url" --topic g --no-spool --count 1 --payload group --mqtt 3 \
        "@$BATS_TEST_TMPDIR/tags.csv"
    run -0 retained g/group/100ms
    [ "$(jq -c '[.values[] | del(.time)]' <<<"$output")" = \
        '[{"value":300,"unit":"°C","quality":"good"},{"value":true,"quality":"good"}]' ]
    [[ "$(retained g/group/250ms)" == *'"Flow":{"value":13124,'* ]]
}

@test "the last will tells that a publisher was killed, and the end that it went" {
    broker
    publish --port sim VB100
    eventually is_retained t/status online
    subscribe t/status -F '%t %q %p'
    kill -KILL "$publisher"
    eventually is_retained t/status offline
    eventually has_got '^t/status 1 offline'
    publish --port sim VB100
    eventually is_retained t/status online
    kill -TERM "$publisher"
    finish
    [ "$status" -eq 143 ]
    is_retained t/status offline
    eventually grep -q ': Client t disconnected' "$BATS_TEST_TMPDIR/broker.log" # it took its leave
}

# certificate NAME SUBJECT [OPTION...]: a key and a certificate, signed by authority unless options say otherwise.
certificate() {
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$1.key" -subj "$2" "${@:3}" -out "$1.pem"
}
authority() {
    certificate "$1" "/CN=$1" -x509 -days 2
}
signed() {
    certificate "$1" "/CN=$2" -addext "subjectAltName=IP:127.0.0.1"
    openssl x509 -req -in "$1.pem" -CA "$3.pem" -CAkey "$3.key" -CAcreateserial -days 2 -copy_extensions copy -out "$1.pem"
}

@test "a secure connection is made with the right certificates only" {
    cd "$BATS_TEST_TMPDIR"
    { authority right && authority wrong && signed server 127.0.0.1 right && signed client panel right &&
        signed stranger panel wrong; } >openssl.log 2>&1
    broker "cafile $PWD/right.pem" "certfile $PWD/server.pem" "keyfile $PWD/server.key" "require_certificate true" \
        "allow_anonymous true"
    url=mqtts://127.0.0.1:$broker_port
    local arguments=(publish --port sim --broker "$url" --topic t --no-spool --for 20s VB100)

    run -0 s7ppi "${arguments[@]}" --count 1 --ca right.pem --cert client.pem --key client.key
    [ "$output" = "s7ppi: connected to $url" ]

    run -10 s7ppi "${arguments[@]}" --ca wrong.pem --cert client.pem --key client.key
    [[ "$output" == *"s7ppi: no secure connection with $url: "*"certificate verify failed"* ]]
    run -10 s7ppi "${arguments[@]}" --ca right.pem --cert stranger.pem --key stranger.key
    [[ "$output" == *"s7ppi: no secure connection with $url: "* ]]
    run -10 s7ppi "${arguments[@]}" --ca right.pem
    [[ "$output" == *"s7ppi: no secure connection with $url: "*certificate* ]]
    run -10 s7ppi "${arguments[@]}" --ca right.pem --cert client.pem --key stranger.key
    run -2 s7ppi publish --port sim --broker mqtt://127.0.0.1 --topic t --count 0 VB100
    run -2 s7ppi publish --port sim --broker mqtt://127.0.0.1 --topic t --ca right.pem VB100
    [ "${lines[0]}" = "s7ppi: --ca and --cert are for secure connections" ]
    run -2 s7ppi "${arguments[@]}" --ca missing.pem
    [[ "${lines[0]}" == "s7ppi: missing.pem of --ca cannot be read: "* ]]
    run -2 s7ppi "${arguments[@]}" --cert missing.pem --key client.key
    [[ "${lines[0]}" == "s7ppi: missing.pem of --cert cannot be read: "* ]]
    run -2 s7ppi "${arguments[@]}" --cert client.pem --key missing.key
    [[ "${lines[0]}" == "s7ppi: missing.key of --key cannot be read: "* ]]
}

@test "a wrong password ends it with an exit code of its own" {
    mosquitto_passwd -b -c "$BATS_TEST_TMPDIR/passwords" press secret
    broker "password_file $BATS_TEST_TMPDIR/passwords"
    local version arguments=(publish --port sim --broker "$url" --topic t --no-spool VB100)
    for version in 3 5; do
        S7PPI_MQTT_USER=press S7PPI_MQTT_PASSWORD=wrong run -10 s7ppi "${arguments[@]}" --for 20s --mqtt "$version"
        [[ "$output" == *"s7ppi: $url lets nobody in: "* ]]
        [[ "$output" == *"hint: check S7PPI_MQTT_USER and S7PPI_MQTT_PASSWORD"* ]]
    done
    run -10 s7ppi "${arguments[@]}" --for 20s
    [[ "$output" == *"hint: give user and password, in S7PPI_MQTT_USER and S7PPI_MQTT_PASSWORD or in the file of --credentials"* ]]
    S7PPI_MQTT_USER=press run -10 s7ppi "${arguments[@]}" --for 20s
    [[ "$output" == *"hint: check S7PPI_MQTT_USER and S7PPI_MQTT_PASSWORD"* ]]
    S7PPI_MQTT_PASSWORD=secret run -2 s7ppi "${arguments[@]}" --for 20s
    [ "${lines[0]}" = "s7ppi: S7PPI_MQTT_PASSWORD is set, and S7PPI_MQTT_USER is not" ]
    printf 'user = press\npassword = wrong\n' >"$BATS_TEST_TMPDIR/credentials"
    run -10 s7ppi "${arguments[@]}" --for 20s --credentials "$BATS_TEST_TMPDIR/credentials"
    [[ "$output" == *"hint: check user and password in $BATS_TEST_TMPDIR/credentials"* ]]
    mkdir "$BATS_TEST_TMPDIR/service"
    cp "$BATS_TEST_TMPDIR/credentials" "$BATS_TEST_TMPDIR/service/mqtt"
    CREDENTIALS_DIRECTORY=$BATS_TEST_TMPDIR/service run -10 s7ppi "${arguments[@]}" --for 20s
    [[ "$output" == *"hint: check user and password in the file that the service loads as its credential mqtt"* ]]
    printf '%s\n' '# of the broker' 'user = press' 'password = secret' >"$BATS_TEST_TMPDIR/credentials"
    run -0 s7ppi "${arguments[@]}" --count 1 --credentials "$BATS_TEST_TMPDIR/credentials"
    cp "$BATS_TEST_TMPDIR/credentials" "$BATS_TEST_TMPDIR/service/mqtt"
    CREDENTIALS_DIRECTORY=$BATS_TEST_TMPDIR/service run -0 s7ppi "${arguments[@]}" --count 1
    echo '# none' >"$BATS_TEST_TMPDIR/service/mqtt"
    CREDENTIALS_DIRECTORY=$BATS_TEST_TMPDIR/service run -10 s7ppi "${arguments[@]}" --for 20s
    echo 'password = secret' >"$BATS_TEST_TMPDIR/service/mqtt"
    CREDENTIALS_DIRECTORY=$BATS_TEST_TMPDIR/service run -2 s7ppi "${arguments[@]}" --for 20s
    [ "${lines[0]}" = "s7ppi: $BATS_TEST_TMPDIR/service/mqtt names no user" ]
    run -2 s7ppi publish --port sim --broker mqtt://press:secret@localhost VB100
    [ "${lines[1]}" = "hint: leave it out, and set S7PPI_MQTT_USER and S7PPI_MQTT_PASSWORD or name a file with --credentials" ]
}

# The numbers that a controller said of a word, as a trace has them, and those that a subscriber got of a topic;
# each once.
polled() {
    sed -n 's/.* < 68 17 .* ff 04 00 10 \(..\) \(..\) .. 16$/\1\2/p' "$BATS_TEST_TMPDIR/trace" | while read -r word; do
        echo $((16#$word))
    done | uniq
}
received() {
    sed -n 's|^'"$1"' . {"value":\([0-9]*\),.*"quality":"good"}$|\1|p' "$BATS_TEST_TMPDIR/got" | uniq
}
# all_came TOPIC: what was polled was received, in its order, and nothing else. The last number may be lost with the
# poll that was under way when the publisher was ended.
all_came() {
    local all came
    all=$(polled)
    came=$(received "$1")
    [ "$came" = "$all" ] || [ "$came" = "$(head -n -1 <<<"$all")" ]
}

# has_asked COUNT: so many requests were sent.
has_asked() {
    [ "$(asked)" -ge "$1" ]
}
asked() {
    grep -cs ' > 68 ' "$BATS_TEST_TMPDIR/trace"
}
# Waits for so many more that a second or two pass.
asks_on() {
    eventually has_asked $(($(asked) + 50))
}

# has_connected COUNT: to the broker, so many times.
has_connected() {
    [ "$(grep -cxF "s7ppi: connected to $url" "$BATS_TEST_TMPDIR/told")" -ge "$1" ]
}

@test "no change is lost and none comes out of order while the broker is started anew" {
    local settings=("allow_anonymous true" "persistence true" "persistence_location $BATS_TEST_TMPDIR/")
    broker "${settings[@]}"
    subscribe t/VW0 -c -i listener
    start s7ppi-sim --live VW0=counter:20/s
    publish --port "$port" --trace "$BATS_TEST_TMPDIR/trace" VW0
    eventually has_connected 1
    local connections
    for connections in 2 3 4; do
        asks_on
        stop_broker
        asks_on
        broker "${settings[@]}"
        eventually has_connected "$connections"
    done
    asks_on
    kill -TERM "$publisher"
    finish
    [ "$status" -eq 143 ]
    eventually all_came t/VW0
    [ "$(polled | wc -l)" -gt 20 ]
    told ': The connection was lost.; trying again, and keeping what is to be published in '
}

@test "what a killed publisher had polled leaves with its next start" {
    broker
    stop_broker
    start s7ppi-sim --live VW0=counter:20/s
    publish --port "$port" --for 20s --trace "$BATS_TEST_TMPDIR/trace" VW0
    eventually has_asked 50
    kill -KILL "$publisher"
    wait "$publisher" || true
    local before
    before=$(polled)
    broker
    subscribe t/VW0
    publish --port "$port" --count 2 VW0
    finish
    told ' in the spool from before'
    # The poll under way may be lost.
    local came
    came=$(received t/VW0 | head -n "$(wc -l <<<"$before")")
    [ "$came" = "$before" ] || [ "$(head -n -1 <<<"$came")" = "$(head -n -1 <<<"$before")" ]
}

@test "a port that is lost before its first answer is told to those who subscribe, or ends it" {
    broker
    # Behind a link: the number of a pseudo-terminal that is gone may be that of another test's at once.
    local link=$BATS_TEST_TMPDIR/port simulator
    start s7ppi-sim --link "$link" --fault silent
    simulator=${background[-1]}
    publish --port "$link" --reconnect --timeout 60000 --trace "$BATS_TEST_TMPDIR/trace" \
        --metrics "$BATS_TEST_TMPDIR/press.prom" VB100
    eventually grep -q . "$BATS_TEST_TMPDIR/trace"
    rm "$link"
    kill "$simulator"
    eventually is_retained t/VB100 '"cause":"port_lost"'
    eventually is_sample s7ppi_port_up 0
    kill -TERM "$publisher"
    finish
    start fake_controller hang-up
    publish --port "$port" VB101 T5
    finish
    [ "$status" -eq 6 ]
    told 'the port is gone'
    is_retained t/VB101 '"cause":"port_lost"'
    is_retained t/T5 '"cause":"port_lost"' # which nobody had asked for yet
}

@test "a spool that is full loses the oldest, and tells how many" {
    local settings=("allow_anonymous true" "persistence true" "persistence_location $BATS_TEST_TMPDIR/")
    broker "${settings[@]}"
    subscribe t/VW0 -c -i listener
    stop_broker
    local place words=() live=()
    for ((place = 0; place < 20; place += 2)); do
        words+=("VW$place")
        live+=(--live "VW$place=counter:1000/s")
    done
    start s7ppi-sim "${live[@]}"
    publish --port "$port" --spool-size 64k --trace "$BATS_TEST_TMPDIR/trace" "${words[@]}"
    spool_is_full() {
        [ "$(grep -c ' > 68 ' "$BATS_TEST_TMPDIR/trace")" -ge 100 ] # with 10 messages of 100 bytes each
    }
    eventually spool_is_full
    broker "${settings[@]}"
    eventually told connected
    eventually is_retained t/health '"dropped":[1-9]'
    kill -TERM "$publisher"
    finish
    got_many() {
        [ "$(received t/VW0 | wc -l)" -gt 50 ]
    }
    eventually got_many
    received t/VW0 | sort -n -c
    [ "$(stat -c %s "$BATS_TEST_TMPDIR/spool")" -lt 200000 ]
}

@test "a damaged spool is set aside, told, and begun anew" {
    broker
    head -c 20000 /dev/urandom >"$BATS_TEST_TMPDIR/spool"
    publish --port sim --count 1 VB100
    finish
    [ "$status" -eq 0 ]
    told "$BATS_TEST_TMPDIR/spool is damaged: "
    told "; it is now $BATS_TEST_TMPDIR/spool.damaged-1, and another one is begun"
    is_retained t/VB100 '"value":17'
    [ "$(stat -c %s "$BATS_TEST_TMPDIR/spool.damaged-1")" -eq 20000 ]
}

@test "a spool without a name is among the user's files, and has the topic's" {
    broker
    STATE_DIRECTORY=$BATS_TEST_TMPDIR run -0 s7ppi publish --port sim --broker "$url" --topic 'plant/press 3.1-b' \
        --count 1 VB100
    [ -s "$BATS_TEST_TMPDIR/plant_press_3.1-b.spool" ]
    XDG_STATE_HOME=$BATS_TEST_TMPDIR/state run -0 s7ppi publish --port sim --broker "$url" --topic t --count 1 VB100
    [ -s "$BATS_TEST_TMPDIR/state/s7ppi/t.spool" ]
    HOME=$BATS_TEST_TMPDIR XDG_STATE_HOME='' run -0 s7ppi publish --port sim --broker "$url" --topic t --count 1 VB100
    [ -s "$BATS_TEST_TMPDIR/.local/state/s7ppi/t.spool" ]
    XDG_STATE_HOME=/dev/null run -2 s7ppi publish --port sim --broker "$url" --topic t --count 1 VB100
    [ "${lines[0]}" = "s7ppi: the directory /dev/null/s7ppi cannot be made" ]
    [ "${lines[1]}" = "hint: name a file with --spool, or keep the messages in memory with --no-spool" ]
}

@test "2: publishing ends within a year, or by a signal" {
    run -2 s7ppi publish --port /dev/null --broker mqtt://localhost --for 366d VB0
    [[ "${lines[0]}" == *"--for"* ]]
    run -3 s7ppi publish --port /dev/null --broker mqtt://localhost --spool "$BATS_TEST_TMPDIR/spool" --for 365d VB0
}

@test "2: a spool has at least 64 KiB" {
    local size
    for size in 65535 63k none ''; do
        run -2 s7ppi publish --port /dev/null --broker mqtt://localhost --spool-size "$size" VB0
        [ "${lines[0]}" = "s7ppi: \"$size\" is no size of a spool" ]
    done
    run -3 s7ppi publish --port /dev/null --broker mqtt://localhost --spool "$BATS_TEST_TMPDIR/spool" --spool-size 65536 VB0
}

@test "two publishers do not share a spool" {
    broker
    publish --port sim VB100
    eventually told connected
    run -2 s7ppi publish --broker "$url" --topic u --spool "$BATS_TEST_TMPDIR/spool" --port sim --count 1 VB100
    [ "${lines[0]}" = "s7ppi: another program uses the spool $BATS_TEST_TMPDIR/spool" ]
}

@test "commands are done for tags that may be written, within their limits" {
    broker
    tags name,address,type,scale,access,min,max Setpoint,VW10,i16,0.1,rw,5,90.5 Pump,V20.3,,,rw,, Seen,VW30,,,ro,, \
        Other,VW32,,,,, Beyond,VW20000,,,rw,, Label,VB40:str*5,,,rw,, Hall/Door,VB50*2,,,rw,, Word,VW60,,,rw,, Locked,V60.3,,,ro,, \
        Far,VW64,,,rw,, Near,V64.0@2,,,ro,,
    start s7ppi-sim
    publish --port "$port" --metrics "$BATS_TEST_TMPDIR/press.prom" --write-rate 1000 "@$BATS_TEST_TMPDIR/tags.csv"
    eventually is_retained t/Setpoint '"value":0'

    [ "$(command_for Setpoint 21.5)" = '{"result":"done","value":21.5}' ]
    [ "$(command_for Setpoint '{"value": 22.5, "by": "me"}')" = '{"result":"done","value":22.5}' ]
    eventually is_retained t/Setpoint '"value":22.5'
    [ "$(command_for Pump true)" = '{"result":"done","value":true}' ]
    [ "$(command_for Label '"a\"b"')" = '{"result":"done","value":"a\"b"}' ]
    [ "$(command_for Hall/Door '[1,255]')" = '{"result":"done","value":[1,255]}' ]
    eventually is_retained t/Pump '"value":true'
    eventually is_retained t/Label '"value":"a.*b'
    eventually is_retained t/Hall/Door '"value":\[1,255\]'

    [ "$(command_for Setpoint 4.9)" = "$(undone refused out_of_range '4.9 is less than the minimum, 5' \
        "Setpoint takes values from 5 to 90.5, as $BATS_TEST_TMPDIR/tags.csv:2 says")" ]
    [ "$(command_for Seen 1)" = "$(undone refused not_writable 'Seen cannot be written over the broker' \
        'only tags whose access in the tag file is rw are')" ]
    [ "$(command_for Word 1)" = "$(undone refused not_writable 'Locked: the tag is only to be read' \
        "the access of Locked is ro in $BATS_TEST_TMPDIR/tags.csv:10; rw or nothing there lets it be written")" ]
    [[ "$(command_for Far 1)" == *'"error":"Near'*': the tag is only to be read","hint":"the access of Near'* ]]
    [[ "$(command_for Other 1)" == '{"result":"refused","cause":"not_writable",'* ]]
    [[ "$(command_for Nobody 1)" == '{"result":"refused","cause":"unknown_item",'* ]]
    [[ "$(command_for Hall/Door 1,2,3)" == '{"result":"refused","cause":"wrong_usage",'* ]]
    [ "$(command_for Beyond 1)" = "$(undone failed refused_address 'Invalid address (incorrect variable address)' \
        'this controller has no such address: a smaller number or count may exist')" ]
    told 'a command for Setpoint is not done: 4.9 is less than the minimum, 5'
    told "hint: Setpoint takes values from 5 to 90.5, as $BATS_TEST_TMPDIR/tags.csv:2 says"

    mosquitto_rr -p "$broker_port" -V 5 -t t/Pump/set -e t/Pump/set/result -m 0 -W 10 \
        -D publish correlation-data question-7 -F '%D %p' | tr '\0' '?' >"$BATS_TEST_TMPDIR/answer"
    [[ "$(cat "$BATS_TEST_TMPDIR/answer")" == 'question-7 {"result":"done","value":false,'* ]]

    kill -TERM "$publisher"
    finish
    [ "$(sample s7ppi_commands_refused_total)" = "8 $port 2" ]
    [ "$(sample s7ppi_commands_done_total)" = "6 $port 2" ]
}

@test "garbage, retained and too many commands are refused, and nothing is written" {
    broker
    tags name,address,access Level,VW10,rw
    mosquitto_pub -p "$broker_port" -r -t t/Level/set -m 7
    start s7ppi-sim
    publish --port "$port" --mqtt 3 --write-rate 2 "@$BATS_TEST_TMPDIR/tags.csv"
    subscribe 't/Level/set/result'
    eventually has_got '"cause":"retained_command"'
    local payload
    for payload in '' '{' '[[[[' '{"value":{}}' 'nan' '1 2' "$(head -c 5000 /dev/zero | tr '\0' 1)" '99999999999999999999' \
        '{"value":"\u0000"}' "$(printf '\xff\xfe')" "$(printf 'a\tb')"; do
        mosquitto_pub -p "$broker_port" -t t/Level/set -m "$payload"
    done
    head -c 300 /dev/urandom | mosquitto_pub -p "$broker_port" -t t/Level/set -s
    all_refused() {
        [ "$(grep -c '"result":"refused"' "$BATS_TEST_TMPDIR/got")" -ge 13 ]
    }
    eventually all_refused
    run ! has_got '"result":"done"'
    is_retained t/Level '"value":0,'

    seq 1 50 | mosquitto_pub -p "$broker_port" -t t/Level/set -l
    eventually has_got '"cause":"too_fast"'
    has_got '"error":"more than 2 commands came within a second","hint":"send fewer, or allow more with --write-rate"'
    eventually has_got '"result":"done"'
    kill -TERM "$publisher"
    finish
    [ "$status" -eq 143 ]

    publish --port "$port" "@$BATS_TEST_TMPDIR/tags.csv"
    eventually has_connected 2
    seq 1 50 | mosquitto_pub -p "$broker_port" -t t/Level/set -l
    eventually has_got '"error":"more than 5 commands came within a second"'
}

@test "with MQTT 5 a command that the broker keeps is not even heard" {
    broker
    tags name,address,access Level,VW10,rw
    mosquitto_pub -p "$broker_port" -r -t t/Level/set -m 7
    start s7ppi-sim
    publish --port "$port" --metrics "$BATS_TEST_TMPDIR/press.prom" "@$BATS_TEST_TMPDIR/tags.csv"
    eventually is_retained t/Level '"value":0,'
    [ "$(command_for Level 8)" = '{"result":"done","value":8}' ]
    kill -TERM "$publisher"
    finish
    [ "$(sample s7ppi_commands_refused_total)" = "0 $port 2" ]
}

@test "what the broker does not let it publish is told with its reason, and counted as dropped" {
    printf 'topic write t/%s\n' status health >"$BATS_TEST_TMPDIR/rights"
    broker "allow_anonymous true" "acl_file $BATS_TEST_TMPDIR/rights"
    start s7ppi-sim
    publish --port "$port" --metrics "$BATS_TEST_TMPDIR/press.prom" VB100*2
    eventually told 'the broker does not take a message: '
    kill -TERM "$publisher"
    finish
    [ "$(sample s7ppi_messages_dropped_total)" = "1 $port 2" ]
    [ "$(sample s7ppi_messages_queued)" = "0 $port 2" ]
}

@test "with each quality of service a message leaves once, and the spool" {
    broker
    subscribe t/VB100 -q 2 -F '%t %q'
    local quality
    for quality in 0 1 2; do
        publish --port sim --qos "$quality" --metrics "$BATS_TEST_TMPDIR/press.prom" VB100
        eventually has_got "^t/VB100 $quality"
        kill -TERM "$publisher"
        finish
        [ "$(got | grep -c "^t/VB100 $quality")" -eq 1 ]
        [[ "$(sample s7ppi_messages_queued)" == "0 "* ]]
    done
}

@test "a broker that says nothing any more does not keep it from its end" {
    broker
    publish --port sim VB100
    eventually is_retained t/status online
    kill -STOP "$broker"
    kill -TERM "$publisher"
    finish
    [ "$status" -eq 143 ]
}

# sample NAME[{LABEL=VALUE,...}]: its value in the metrics, read as Prometheus reads them, with the port and station.
sample() {
    /usr/bin/python3 - "$BATS_TEST_TMPDIR/press.prom" "$1" <<'EOF'
import sys
from prometheus_client.parser import text_string_to_metric_families

name, _, wanted = sys.argv[2].partition("{")
wanted = dict(label.split("=", 1) for label in wanted.rstrip("}").split(",") if label)
with open(sys.argv[1], encoding="utf-8") as file:
    families = list(text_string_to_metric_families(file.read()))
assert all(family.documentation for family in families)
samples = [sample for family in families for sample in family.samples]
assert len({(sample.name, tuple(sorted(sample.labels.items()))) for sample in samples}) == len(samples)
for sample in samples:
    if sample.name == name and wanted.items() <= sample.labels.items():
        print(f"{sample.value:g}", sample.labels["port"], sample.labels["station"])
EOF
}
is_sample() {
    [[ "$(sample "$1")" == "$2 "* ]]
}

@test "figures for the node exporter are told at every change of the connection, and at the end" {
    broker
    local metrics=$BATS_TEST_TMPDIR/press.prom
    local line=$BATS_TEST_TMPDIR/'press "3"\1'
    start s7ppi-sim --station 7 --link "$line"
    umask 077
    local quantile
    publish --port "$line" --station 7 --metrics "$metrics" VB100 VW102 VB20000
    eventually is_sample s7ppi_broker_connected 1
    [ "$(sample s7ppi_broker_connected)" = "1 $line 7" ]
    [ "$(sample s7ppi_broker_connections_total)" = "1 $line 7" ]
    [ "$(stat -c %a "$metrics")" = 644 ]
    stop_broker
    eventually is_sample s7ppi_broker_connected 0
    [ "$(sample s7ppi_up)" = "1 $line 7" ]
    [ "$(sample s7ppi_port_up)" = "1 $line 7" ]
    [ "$(sample s7ppi_items)" = "3 $line 7" ]
    broker
    eventually is_sample s7ppi_broker_connections_total 2
    kill -TERM "$publisher"
    finish
    [ "$(sample s7ppi_up)" = "0 $line 7" ]
    [ "$(sample s7ppi_broker_connected)" = "0 $line 7" ]
    [ "$(sample s7ppi_items_failing)" = "1 $line 7" ]
    [[ "$(sample 's7ppi_reading_errors_total{cause=refused_address}')" == [1-9]* ]]
    [[ "$(sample s7ppi_readings_total)" == [1-9]* ]]
    [[ "$(sample s7ppi_requests_total)" == [1-9]* ]]
    grep -q '^s7ppi_answer_seconds{.*",quantile="1"} [0-9]' "$metrics"
    [ "$(sample s7ppi_answer_seconds_sum | cut -d ' ' -f 1)" != 0 ]
    for quantile in 0.5 0.9 1; do
        [[ "$(sample "s7ppi_answer_seconds{quantile=$quantile}")" == [0-9]*" $line 7" ]]
    done
    run -1 compgen -G "$metrics.*"

    local name
    while read -r name; do
        grep -qF "\`$name\`" "$BATS_TEST_DIRNAME/../../../docs/publish.md" ||
            { echo "docs/publish.md does not explain $name" && false; }
    done < <(sed -n 's/^# TYPE \([^ ]*\) .*/\1/p' "$metrics")
}

@test "metrics that cannot be written are told once, and publishing goes on" {
    broker
    mkdir "$BATS_TEST_TMPDIR/press.prom"
    publish --port sim --metrics "$BATS_TEST_TMPDIR/press.prom" --count 20 VB100
    finish
    [ "$status" -eq 0 ]
    [ "$(grep -c "press.prom of --metrics cannot be written: Is a directory; trying again" "$BATS_TEST_TMPDIR/told")" -eq 1 ]
    is_retained t/VB100 '"value":17'

    run -2 s7ppi publish --port /dev/null --broker "$url" --metrics press.txt VB0
    [ "${lines[0]}" = "s7ppi: the node exporter does not read press.txt" ]
    run -2 s7ppi publish --port /dev/null --broker "$url" --metrics "$BATS_TEST_TMPDIR/none/press.prom" VB0
    [ "${lines[0]}" = "s7ppi: there is no directory $BATS_TEST_TMPDIR/none for $BATS_TEST_TMPDIR/none/press.prom" ]
    echo VB0 >"$BATS_TEST_TMPDIR/tags.prom"
    run -2 s7ppi publish --port /dev/null --broker "$url" --metrics "$BATS_TEST_TMPDIR/tags.prom" "@$BATS_TEST_TMPDIR/tags.prom"
    [ "${lines[0]}" = "s7ppi: @$BATS_TEST_TMPDIR/tags.prom: $BATS_TEST_TMPDIR/tags.prom is read by this command and cannot take its output" ]
}

# of_page NAME: the settings of that name in docs/fleet.md, with what is this machine's own instead of names and
# directories; broker adds the port.
of_page() {
    sed -n "/^\`\`\`$1\$/,/^\`\`\`\$/p" "$BATS_TEST_DIRNAME/../../../docs/fleet.md" | sed -e '/^```/d' -e '/^listener/d' \
        -e "s|central.example:1883|127.0.0.1:$central_port|" -e "s|/etc/mosquitto|$BATS_TEST_TMPDIR|" \
        -e "s|/var/lib/mosquitto|$BATS_TEST_TMPDIR/$1|"
}
central() {
    local settings
    mapfile -t settings < <(of_page central.conf)
    broker_port=$central_port
    broker "${settings[@]}"
    central_port=$broker_port
}
@test "a site hands on everything when the central broker is back, and takes commands from there" {
    local central_port='' settings user=(-u admin -P secret) listener
    mkdir "$BATS_TEST_TMPDIR/site.conf" "$BATS_TEST_TMPDIR/central.conf"
    mosquitto_passwd -b -c "$BATS_TEST_TMPDIR/passwords" north secret
    mosquitto_passwd -b "$BATS_TEST_TMPDIR/passwords" admin secret
    central
    listener=(mosquitto_sub -p "$central_port" "${user[@]}" -i listener -c -q 1 -t north/plant/press/VW0 -F '%t %r %p')
    "${listener[@]}" -E
    "${listener[@]}" >>"$BATS_TEST_TMPDIR/got" 2>/dev/null 3>&- &
    local central=$broker
    broker_port=
    mapfile -t settings < <(of_page site.conf)
    [ "${#settings[@]}" -gt 10 ]
    broker "${settings[@]}"

    tags name,address,access VW0,VW0, Setpoint,MB10,rw
    start s7ppi-sim --live VW0=counter:20/s
    s7ppi publish --port "$port" --broker "$url" --topic plant/press --spool "$BATS_TEST_TMPDIR/spool" --interval 20 \
        --trace "$BATS_TEST_TMPDIR/trace" "@$BATS_TEST_TMPDIR/tags.csv" 2>"$BATS_TEST_TMPDIR/told" 3>&- &
    publisher=$!
    eventually has_got '^north/plant/press/VW0 '
    mosquitto_rr -p "$central_port" "${user[@]}" -t north/plant/press/Setpoint/set -e north/plant/press/Setpoint/set/result \
        -m 21 -W 20 | grep -qF '{"result":"done","value":21,'
    broker=$central
    stop_broker
    asks_on
    central
    asks_on
    kill -TERM "$publisher"
    finish
    eventually all_came north/plant/press/VW0
    [ "$(polled | wc -l)" -gt 10 ]
    mosquitto_sub -p "$central_port" "${user[@]}" -t north/plant/press/status -C 1 -W 20 | grep -qx offline
}

@test "names and addresses that no topic or broker can have are refused at the start" {
    tags name,address 'A+B,VB0'
    run -2 s7ppi publish --port /dev/null --broker mqtt://localhost "@$BATS_TEST_TMPDIR/tags.csv"
    [ "${lines[0]}" = 's7ppi: "A+B" cannot stand in a topic: it has a +, a # or a control character in it' ]
    tags name,address status,VB0
    run -2 s7ppi publish --port /dev/null --broker mqtt://localhost "@$BATS_TEST_TMPDIR/tags.csv"
    [ "${lines[0]}" = 's7ppi: "status" and "status" would be published under the same topic, s7ppi/status' ]
    run -2 s7ppi publish --port /dev/null --broker mqtt://localhost --topic 'plant/#' VB0
    [ "${lines[0]}" = 's7ppi: the topic "plant/#" has a +, a # or a control character in it' ]
    run -2 s7ppi publish --port /dev/null --broker localhost VB0
    [ "${lines[1]}" = 'hint: write mqtt://HOST or mqtts://HOST, with :PORT if it is not the usual one' ]
}

@test "a broker that is never there is told once, and the polls go on" {
    start s7ppi-sim
    url=mqtt://127.0.0.1:1
    publish --port "$port" --for 4s --trace "$BATS_TEST_TMPDIR/trace" VW0
    finish
    [ "$status" -eq 0 ]
    [ "$(grep -c 'trying again' "$BATS_TEST_TMPDIR/told")" -eq 1 ]
    told "s7ppi: mqtt://127.0.0.1:1: Connection refused; trying again, and keeping what is to be published in "
    told " left in $BATS_TEST_TMPDIR/spool for the next start"
    [ "$(grep -c ' > 68 ' "$BATS_TEST_TMPDIR/trace")" -gt 20 ]
}

@test "an item that cannot be read keeps its value, of bad quality" {
    broker
    start s7ppi-sim
    local simulator=$!
    publish --port "$port" --timeout 100 --retries 0 VB100 VB20000
    eventually is_retained t/VB100 '{"value":17,"time":"[^"]*","quality":"good"}'
    eventually is_retained t/VB20000 '{"value":null,"time":null,"quality":"bad","cause":"refused_address"}'
    kill -STOP "$simulator"
    eventually is_retained t/VB100 '{"value":17,"time":"[^"]*","quality":"bad","cause":"no_answer"}'
    kill -CONT "$simulator"
    eventually is_retained t/VB100 '{"value":17,"time":"[^"]*","quality":"good"}'
    told 's7ppi: VB20000: Invalid address (incorrect variable address)'
    eventually told 'plc no response'
}

@test "ten thousand tags are published, and found by Home Assistant" {
    broker "allow_anonymous true" "max_queued_messages 0" # none is dropped for a subscriber that is slow
    { echo name,address,access && seq 0 9999 | sed 's/.*/Tag&,VB&,rw/'; } >"$BATS_TEST_TMPDIR/tags.csv"
    subscribe 't/+'
    publish --port sim --heartbeat 1h --discovery --mqtt 5 "@$BATS_TEST_TMPDIR/tags.csv"
    has_every_tag() {
        [ "$(grep -o '^t/Tag[0-9]*' "$BATS_TEST_TMPDIR/got" | sort -u | wc -l)" -eq 10000 ]
    }
    eventually has_every_tag
    kill -TERM "$publisher"
    finish
    [ "$status" -eq 143 ]
    eventually has_got '^t/status . offline'
    [ "$(grep -c '^t/Tag' "$BATS_TEST_TMPDIR/got")" -eq 10000 ]
    run -0 retained homeassistant/number/t/Tag9999/config
    [ "$(jq -c '[.state_topic, .command_topic, .unique_id]' <<<"$output")" = '["t/Tag9999","t/Tag9999/set","t-Tag9999"]' ]
}
